// The directory list (Dir1): the path from the volume's root down to the current
// directory, then the directories in it, each level indented.
#pragma once

#include <QString>
#include <map>

class QTreeWidget;
class QTreeWidgetItem;

namespace marlith {

struct DirectoryList {
    QTreeWidget* view = nullptr;
    QString path; // absolute, with the platform's separators
    // The directory last shown on each volume in this run, by the volume's root.
    std::map<QString, QString> lastVisited;
};

// Shows `directory`. One that cannot be read leaves the list as it was and gives
// the reason.
bool SetDirectoryPath(DirectoryList& list, const QString& directory, QString& whyNot);

// Scrolls the list so that the current entry is in view with as many of the
// directories above it as fit, and sideways so that its whole name shows.
void KeepCurrentInView(QTreeWidget& view);

// Where picking the volume at `volumeRoot` takes the list: the directory last shown
// on it, or its root.
QString VolumeCurrentDirectory(const DirectoryList& list, const QString& volumeRoot);

// The directory an entry of the list stands for.
QString EntryDirectory(const QTreeWidgetItem& entry);

} // namespace marlith
