// The directory list (Dir1): the path from the volume's root down to the current
// directory, then the directories in it, each level indented.
#pragma once

#include <QString>
#include <filesystem>
#include <map>

class QTreeWidget;
class QTreeWidgetItem;

namespace marlith {

class DirectoryList {
public:
    DirectoryList() = default;
    // Lists in `view`; no directory yet.
    explicit DirectoryList(QTreeWidget* view) : view_(view) {}

    QTreeWidget* View() { return view_; }
    const QTreeWidget* View() const { return view_; }
    // The directory as shown, absolute, with the platform's separators.
    const QString& Path() const { return path_; }
    // The directory as the file system names it.
    const std::filesystem::path& DirectoryPath() const { return fileSystemPath_; }

private:
    friend bool SetDirectoryPath(DirectoryList& list, const std::filesystem::path& directory, QString& whyNot);
    friend void NoteVolumeDirectory(DirectoryList& list, const QString& volumeRoot);
    friend std::filesystem::path VolumeCurrentDirectory(const DirectoryList& list, const QString& volumeRoot);

    QTreeWidget* view_ = nullptr;
    QString path_;
    std::filesystem::path fileSystemPath_;
    // The directory last shown on each volume in this run, by the volume's root.
    std::map<QString, std::filesystem::path> lastVisited_;
};

// Shows `directory`, each entry under its name as DisplayName shows it. One that
// cannot be read leaves the list as it was and gives the reason.
bool SetDirectoryPath(DirectoryList& list, const std::filesystem::path& directory, QString& whyNot);

// Scrolls the list so that the current entry is in view with as many of the
// directories above it as fit, and sideways so that its whole name shows.
void KeepCurrentInView(QTreeWidget& view);

// Notes the list's directory as the one last shown on the volume at `volumeRoot`.
void NoteVolumeDirectory(DirectoryList& list, const QString& volumeRoot);

// Where picking the volume at `volumeRoot` takes the list: the directory last shown
// on it, or its root.
std::filesystem::path VolumeCurrentDirectory(const DirectoryList& list, const QString& volumeRoot);

// The directory an entry of the list stands for, as shown.
QString EntryDirectory(const QTreeWidgetItem& entry);
// And as the file system names it.
std::filesystem::path EntryDirectoryPath(const QTreeWidgetItem& entry);

} // namespace marlith
