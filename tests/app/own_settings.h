// Settings kept in a directory of this test process's own: test programs run side by
// side, and each has its windows remember their places.
#pragma once

#include <QSettings>
#include <QTemporaryDir>

namespace marlith::test {

class OwnSettings {
public:
    OwnSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    }

private:
    QTemporaryDir dir_;
};

} // namespace marlith::test
