#include "app/file_list.h"

#include <QDir>
#include <QListWidget>

#include "app/directory_access.h"

namespace marlith {

namespace {

constexpr QStringView EveryFilePattern = u"*.*";

} // namespace

QStringList NameFilters(const QString& pattern) {
    QStringList filters = pattern.split(u';', Qt::SkipEmptyParts);
    for (QString& filter : filters) {
        if (filter == EveryFilePattern) filter = QStringLiteral("*");
    }
    return filters;
}

bool SetFileListDirectory(FileList& list, const QString& directory, QString& whyNot) {
    whyNot = WhyDirectoryCannotBeRead(directory);
    if (!whyNot.isEmpty()) return false;
    // Files only, hidden ones left out; matched and sorted without regard to case, as
    // the RIFF extensions are written either way.
    QStringList names = QDir(directory).entryList(NameFilters(list.pattern_), QDir::Files,
                                                  QDir::Name | QDir::IgnoreCase);
    list.directory_ = QDir::toNativeSeparators(QDir(directory).absolutePath());
    list.view_->clear();
    list.view_->addItems(names);
    return true;
}

bool SetFileListPattern(FileList& list, const QString& pattern, QString& whyNot) {
    list.pattern_ = pattern;
    return SetFileListDirectory(list, list.directory_, whyNot);
}

int SelectedIndex(const FileList& list) {
    QList<QListWidgetItem*> selected = list.View()->selectedItems();
    return selected.isEmpty() ? -1 : list.View()->row(selected.first());
}

QString EntryText(const FileList& list, int index) {
    QListWidgetItem* item = list.View()->item(index);
    return item ? item->text() : QString();
}

bool SelectEntry(FileList& list, const QString& name) {
    QList<QListWidgetItem*> found = list.View()->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty()) return false;
    list.View()->setCurrentItem(found.first());
    return true;
}

QString FullPath(const QString& directory, const QString& entry) {
    QString path = directory;
    if (!path.endsWith(QDir::separator())) path += QDir::separator();
    return path + entry;
}

} // namespace marlith
