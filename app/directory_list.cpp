#include "app/directory_list.h"

#include <QDir>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

#include "app/directory_access.h"
#include "app/file_names.h"

namespace marlith {

namespace {

constexpr int DirectoryRole = Qt::UserRole;
// The directory as the file system names it.
constexpr int PathRole = Qt::UserRole + 1;

QTreeWidgetItem* AddEntry(QTreeWidget& view, QTreeWidgetItem* parent, const QString& text,
                          const std::filesystem::path& directory, QStyle::StandardPixmap icon) {
    auto* entry = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&view);
    const QString shown = QDir::toNativeSeparators(DisplayName(directory));
    entry->setText(0, text);
    entry->setData(0, DirectoryRole, shown);
    entry->setData(0, PathRole, QVariant::fromValue(directory));
    // Long names are cut short in the list, and two cut names can look the same.
    entry->setToolTip(0, shown);
    entry->setIcon(0, view.style()->standardIcon(icon));
    return entry;
}

// The directories from the root down to `directory`, the root first.
std::vector<std::filesystem::path> PathFromRoot(std::filesystem::path directory) {
    std::vector<std::filesystem::path> path{directory};
    while (directory.has_relative_path()) {
        directory = directory.parent_path();
        path.insert(path.begin(), directory);
    }
    return path;
}

} // namespace

bool SetDirectoryPath(DirectoryList& list, const std::filesystem::path& directory, QString& whyNot) {
    const std::filesystem::path dir = CleanAbsolutePath(directory);
    // Read by the file system's own calls: Qt's listing drops names that are not UTF-8.
    std::error_code error;
    const std::vector<ListedName> children = ListNames(dir, EntryKind::Directories, error);
    if (error) {
        whyNot = ReasonText(error);
        return false;
    }

    QTreeWidget& view = *list.view_;
    view.clear();
    QTreeWidgetItem* current = nullptr;
    for (const std::filesystem::path& step : PathFromRoot(dir)) {
        QString text = step.has_relative_path() ? DisplayName(step.filename()) : QDir::toNativeSeparators(DisplayName(step));
        current = AddEntry(view, current, text, step, QStyle::SP_DirOpenIcon);
    }
    for (const ListedName& child : children) {
        AddEntry(view, current, child.shown, dir / child.name, QStyle::SP_DirClosedIcon);
    }
    view.expandAll();
    view.setCurrentItem(current);
    KeepCurrentInView(view);

    list.path_ = QDir::toNativeSeparators(DisplayName(dir));
    list.fileSystemPath_ = dir;
    return true;
}

void KeepCurrentInView(QTreeWidget& view) {
    QTreeWidgetItem* current = view.currentItem();
    if (!current) return;
    // Each entry keeps its whole name: the column is as wide as the widest entry, and
    // at least as wide as the list.
    view.resizeColumnToContents(0);
    view.setColumnWidth(0, std::max(view.columnWidth(0), view.viewport()->width()));
    // From the top, the current entry comes into view at the bottom, under as many
    // of its parents as fit.
    view.scrollToTop();
    view.scrollToItem(current, QAbstractItemView::EnsureVisible);
    // Sideways as far as its name needs: a deep entry is indented past the right edge.
    QScrollBar& sideways = *view.horizontalScrollBar();
    // The view sets this range only once the new column width has been laid out.
    sideways.setRange(0, view.columnWidth(0) - view.viewport()->width());
    sideways.setValue(0);
    const int nameLeft = view.visualItemRect(current).left();
    const int nameRight = nameLeft + view.sizeHintForIndex(view.currentIndex()).width();
    const int overflow = nameRight - view.viewport()->width();
    if (overflow > 0) sideways.setValue(std::min(overflow, nameLeft));
}

void NoteVolumeDirectory(DirectoryList& list, const QString& volumeRoot) {
    list.lastVisited_[volumeRoot] = list.fileSystemPath_;
}

std::filesystem::path VolumeCurrentDirectory(const DirectoryList& list, const QString& volumeRoot) {
    auto visited = list.lastVisited_.find(volumeRoot);
    return visited == list.lastVisited_.end() ? FileSystemPath(volumeRoot) : visited->second;
}

QString EntryDirectory(const QTreeWidgetItem& entry) {
    return entry.data(0, DirectoryRole).toString();
}

std::filesystem::path EntryDirectoryPath(const QTreeWidgetItem& entry) {
    return entry.data(0, PathRole).value<std::filesystem::path>();
}

} // namespace marlith
