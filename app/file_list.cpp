/*
 * Fills a QListWidget with the files of one directory whose shown names match the list's wildcard
 * pattern. Every listing goes through SetFileListDirectory, which pattern changes and refreshes
 * also call. Each item shows the DisplayName text and keeps the file system name under NameRole.
 * EntryName and SelectFile read that name back, so a file is opened by its bytes. FullPath joins a
 * directory and an entry.
 */
#include "app/file_list.h"

#include <QDir>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "app/directory_access.h"
#include "app/file_names.h"

namespace marlith {

namespace {

// Taken as a wildcard, "*.*" needs a dot, so "README" would not match it; NameFilters turns it
// into "*".
constexpr QStringView EveryFilePattern = u"*.*";

// The entry's name as the file system gives it.
constexpr int NameRole = Qt::UserRole;

// The filters as QDir matches them: wildcards, without regard to case.
std::vector<QRegularExpression> Matchers(const QStringList& filters) {
    std::vector<QRegularExpression> matchers;
    for (const QString& filter : filters) {
        matchers.emplace_back(QRegularExpression::wildcardToRegularExpression(filter),
                              QRegularExpression::CaseInsensitiveOption);
    }
    return matchers;
}

} // namespace

QStringList NameFilters(const QString& pattern) {
    // Empty parts are dropped, so "*.wav;;*.riff" gives two filters. An empty pattern gives none,
    // and with no matchers none_of is true for every name, so nothing is listed.
    QStringList filters = pattern.split(u';', Qt::SkipEmptyParts);
    for (QString& filter : filters) {
        if (filter == EveryFilePattern) filter = QStringLiteral("*");
    }
    return filters;
}

bool SetFileListDirectory(FileList& list, const std::filesystem::path& directory, QString& whyNot) {
    // Read by the file system's own calls: Qt's listing drops names that are not UTF-8.
    std::error_code error;
    const std::vector<ListedName> names = ListNames(directory, EntryKind::Files, error);
    if (error) {
        whyNot = ReasonText(error);
        return false;
    }
    const std::vector<QRegularExpression> matchers = Matchers(NameFilters(list.pattern_));
    // The list's fields change only after the error return above, so a failed read leaves the old
    // directory and entries in place.
    list.directoryPath_ = CleanAbsolutePath(directory);
    list.directory_ = QDir::toNativeSeparators(DisplayName(list.directoryPath_));
    list.view_->clear();
    for (const ListedName& name : names) {
        // The matchers are anchored wildcards tried on the shown name without regard to case, so
        // "*.wav" matches "A.WAV".
        if (std::none_of(matchers.begin(), matchers.end(),
                         [&](const QRegularExpression& matcher) { return matcher.match(name.shown).hasMatch(); })) {
            continue;
        }
        auto* entry = new QListWidgetItem(name.shown, list.view_);
        entry->setData(NameRole, QVariant::fromValue(name.name));
    }
    return true;
}

bool SetFileListPattern(FileList& list, const QString& pattern, QString& whyNot) {
    list.pattern_ = pattern;
    return SetFileListDirectory(list, list.directoryPath_, whyNot);
}

bool RefreshFileList(FileList& list, QString& whyNot) {
    const int selected = SelectedIndex(list);
    // These are read before the refill, because clear() deletes the items they come from.
    const std::filesystem::path selectedName = EntryName(list, selected);
    const int scrolled = list.View()->verticalScrollBar()->value();
    if (!SetFileListDirectory(list, list.DirectoryPath(), whyNot)) return false;
    if (selected >= 0) SelectFile(list, selectedName);
    // A shorter list has a smaller range, and the scroll bar clamps the old value into it.
    list.View()->verticalScrollBar()->setValue(scrolled);
    return true;
}

int SelectedIndex(const FileList& list) {
    QList<QListWidgetItem*> selected = list.View()->selectedItems();
    return selected.isEmpty() ? -1 : list.View()->row(selected.first());
}

QString EntryText(const FileList& list, int index) {
    QListWidgetItem* item = list.View()->item(index);
    return item ? item->text() : QString();
}

std::filesystem::path EntryName(const FileList& list, int index) {
    QListWidgetItem* item = list.View()->item(index);
    return item ? item->data(NameRole).value<std::filesystem::path>() : std::filesystem::path();
}

bool SelectEntry(FileList& list, const QString& name) {
    // When two entries show the same text, the first in the list is picked, and ListNames orders
    // such ties by their bytes.
    QList<QListWidgetItem*> found = list.View()->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty()) return false;
    list.View()->setCurrentItem(found.first());
    return true;
}

bool SelectFile(FileList& list, const std::filesystem::path& name) {
    for (int row = 0; row < list.View()->count(); ++row) {
        if (EntryName(list, row) == name) {
            list.View()->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

QString FullPath(const QString& directory, const QString& entry) {
    QString path = directory;
    if (!path.endsWith(QDir::separator())) path += QDir::separator();
    return path + entry;
}

std::filesystem::path FullPath(const std::filesystem::path& directory, const std::filesystem::path& entry) {
    std::filesystem::path::string_type path = directory.native();
    // The two are joined as strings: "/home/u" and "a.wav" give "/home/u/a.wav", and "/" gives
    // "/a.wav".
    if (path.empty() || path.back() != std::filesystem::path::preferred_separator) {
        path += std::filesystem::path::preferred_separator;
    }
    return path + entry.native();
}

} // namespace marlith
