// The file list (File1): the files of one directory that match a pattern.
#pragma once

#include <QString>
#include <QStringList>

class QListWidget;

namespace marlith {

struct FileList {
    QListWidget* view = nullptr;
    QString directory; // absolute, with the platform's separators
    QString pattern;   // wildcard patterns separated by semicolons
};

// The name filters of a pattern; "*.*" lists every file, as it does on Windows.
QStringList NameFilters(const QString& pattern);

// Lists the files of `directory` under the list's pattern. A directory that cannot
// be read leaves the list as it was and gives the reason.
bool SetFileListDirectory(FileList& list, const QString& directory, QString& whyNot);

// Lists the list's directory again under `pattern`, which is kept even when the
// directory can no longer be read.
bool SetFileListPattern(FileList& list, const QString& pattern, QString& whyNot);

// The selected entry's index, -1 when none is selected.
int SelectedIndex(const FileList& list);

// The text of the entry at `index`: a file name without its directory; empty for -1.
QString EntryText(const FileList& list, int index);

// Selects the entry named `name`; false when the list has no such entry.
bool SelectEntry(FileList& list, const QString& name);

// The directory, one separator unless it already ends in one (a root does), and
// the entry.
QString FullPath(const QString& directory, const QString& entry);

} // namespace marlith
