#include "app/directory_list.h"

#include <QDir>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

#include "app/directory_access.h"

namespace marlith {

namespace {

constexpr int DirectoryRole = Qt::UserRole;

QTreeWidgetItem* AddEntry(QTreeWidget& view, QTreeWidgetItem* parent, const QString& text,
                          const QString& directory, QStyle::StandardPixmap icon) {
    auto* entry = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&view);
    entry->setText(0, text);
    entry->setData(0, DirectoryRole, directory);
    // Long names are cut short in the list, and two cut names can look the same.
    entry->setToolTip(0, directory);
    entry->setIcon(0, view.style()->standardIcon(icon));
    return entry;
}

// The directories from the root down to `directory`, the root first.
QStringList PathFromRoot(QDir directory) {
    QStringList path{directory.absolutePath()};
    while (directory.cdUp()) path.prepend(directory.absolutePath());
    return path;
}

} // namespace

bool SetDirectoryPath(DirectoryList& list, const QString& directory, QString& whyNot) {
    QDir dir(QDir::cleanPath(QDir(directory).absolutePath()));
    whyNot = WhyDirectoryCannotBeRead(dir.path());
    if (!whyNot.isEmpty()) return false;
    QStringList children = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                         QDir::Name | QDir::IgnoreCase);

    QTreeWidget& view = *list.view_;
    view.clear();
    QTreeWidgetItem* current = nullptr;
    for (const QString& step : PathFromRoot(dir)) {
        QString name = QDir(step).dirName();
        QString text = QDir(step).isRoot() ? QDir::toNativeSeparators(step) : name;
        current = AddEntry(view, current, text, QDir::toNativeSeparators(step),
                           QStyle::SP_DirOpenIcon);
    }
    for (const QString& child : children) {
        AddEntry(view, current, child, QDir::toNativeSeparators(dir.filePath(child)),
                 QStyle::SP_DirClosedIcon);
    }
    view.expandAll();
    view.setCurrentItem(current);
    KeepCurrentInView(view);

    list.path_ = QDir::toNativeSeparators(dir.path());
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
    list.lastVisited_[volumeRoot] = list.path_;
}

QString VolumeCurrentDirectory(const DirectoryList& list, const QString& volumeRoot) {
    auto visited = list.lastVisited_.find(volumeRoot);
    return visited == list.lastVisited_.end() ? volumeRoot : visited->second;
}

QString EntryDirectory(const QTreeWidgetItem& entry) {
    return entry.data(0, DirectoryRole).toString();
}

} // namespace marlith
