// marlith: the viewer window. `marlith FILE` opens FILE at start.
#include <QApplication>
#include <QTextStream>

#include "app/form1.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Marlith");
    QApplication::setDesktopFileName("marlith");

    constexpr const char* Usage = "Usage: marlith [FILE]\n";
    QStringList arguments = QApplication::arguments();
    if (arguments.size() == 2 && arguments[1] == "--help") {
        QTextStream(stdout) << Usage;
        return 0;
    }
    if (arguments.size() > 2 || (arguments.size() == 2 && arguments[1].startsWith('-'))) {
        QTextStream(stderr) << Usage;
        return 2;
    }

    marlith::Form1 form;
    form.show();
    if (arguments.size() == 2) {
        // Once the window is on screen, so that it shows the file being read.
        QString file = arguments[1];
        QMetaObject::invokeMethod(&form, [&form, file] { form.OpenFromOutside(file); },
                                  Qt::QueuedConnection);
    }
    return QApplication::exec();
}
