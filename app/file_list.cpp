#include "app/file_list.h"

#include <QDir>
#include <QListWidget>

#include "app/directory_access.h"

namespace marlith {

namespace {

constexpr QStringView EveryFilePattern = u"*.*";

bool ListFiles(FileList& list, const QString& directory, QString& whyNot) {
    whyNot = WhyDirectoryCannotBeRead(directory);
    if (!whyNot.isEmpty()) return false;
    // Files only, hidden ones left out; matched and sorted without regard to case, as
    // the RIFF extensions are written either way.
    QStringList names = QDir(directory).entryList(NameFilters(list.pattern), QDir::Files,
                                                  QDir::Name | QDir::IgnoreCase);
    list.directory = QDir::toNativeSeparators(QDir(directory).absolutePath());
    list.view->clear();
    list.view->addItems(names);
    return true;
}

} // namespace

QStringList NameFilters(const QString& pattern) {
    QStringList filters = pattern.split(u';', Qt::SkipEmptyParts);
    for (QString& filter : filters) {
        if (filter == EveryFilePattern) filter = QStringLiteral("*");
    }
    return filters;
}

bool SetFileListDirectory(FileList& list, const QString& directory, QString& whyNot) {
    return ListFiles(list, directory, whyNot);
}

bool SetFileListPattern(FileList& list, const QString& pattern, QString& whyNot) {
    list.pattern = pattern;
    return ListFiles(list, list.directory, whyNot);
}

int SelectedIndex(const FileList& list) {
    QList<QListWidgetItem*> selected = list.view->selectedItems();
    return selected.isEmpty() ? -1 : list.view->row(selected.first());
}

QString EntryText(const FileList& list, int index) {
    QListWidgetItem* item = list.view->item(index);
    return item ? item->text() : QString();
}

bool SelectEntry(FileList& list, const QString& name) {
    QList<QListWidgetItem*> found = list.view->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty()) return false;
    list.view->setCurrentItem(found.first());
    return true;
}

QString FullPath(const QString& directory, const QString& entry) {
    QString path = directory;
    if (!path.endsWith(QDir::separator())) path += QDir::separator();
    return path + entry;
}

} // namespace marlith
