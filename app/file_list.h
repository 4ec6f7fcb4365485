// The file list (File1): the files of one directory that match a pattern.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <utility>

class QListWidget;

namespace marlith {

class FileList {
public:
    FileList() = default;
    // Lists in `view` under `pattern`; no directory yet.
    FileList(QListWidget* view, QString pattern) : view_(view), pattern_(std::move(pattern)) {}

    QListWidget* View() { return view_; }
    const QListWidget* View() const { return view_; }
    // The directory as shown, absolute, with the platform's separators.
    const QString& Directory() const { return directory_; }
    // The directory as the file system names it.
    const std::filesystem::path& DirectoryPath() const { return directoryPath_; }
    const QString& Pattern() const { return pattern_; }

private:
    friend bool SetFileListDirectory(FileList& list, const std::filesystem::path& directory, QString& whyNot);
    friend bool SetFileListPattern(FileList& list, const QString& pattern, QString& whyNot);

    QListWidget* view_ = nullptr;
    QString directory_;
    std::filesystem::path directoryPath_;
    QString pattern_; // wildcard patterns separated by semicolons
};

// The name filters of a pattern; "*.*" lists every file, as it does on Windows.
QStringList NameFilters(const QString& pattern);

// Lists the files of `directory` under the list's pattern, each under its name as
// DisplayName shows it. A directory that cannot be read leaves the list as it was
// and gives the reason.
bool SetFileListDirectory(FileList& list, const std::filesystem::path& directory, QString& whyNot);

// Lists the list's directory again under `pattern`, which is kept even when the
// directory can no longer be read.
bool SetFileListPattern(FileList& list, const QString& pattern, QString& whyNot);

// Lists the list's directory again as it now stands, keeping the selected file selected
// and the list where it was scrolled to.
bool RefreshFileList(FileList& list, QString& whyNot);

// The selected entry's index, -1 when none is selected.
int SelectedIndex(const FileList& list);

// The text of the entry at `index`: a file name without its directory; empty for -1.
QString EntryText(const FileList& list, int index);

// The name of the entry at `index` as the file system gives it; empty for -1.
std::filesystem::path EntryName(const FileList& list, int index);

// Selects the entry whose text is `name`; false when the list has no such entry.
bool SelectEntry(FileList& list, const QString& name);

// Selects the entry of the file named `name` in the file system; false when the
// list has no such entry.
bool SelectFile(FileList& list, const std::filesystem::path& name);

// The directory, one separator unless it already ends in one (a root does), and
// the entry.
QString FullPath(const QString& directory, const QString& entry);
std::filesystem::path FullPath(const std::filesystem::path& directory, const std::filesystem::path& entry);

} // namespace marlith
