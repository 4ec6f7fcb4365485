/*
 * Builds the drive list from the mounted volumes that QStorageInfo reports, and keeps its current
 * entry in step with the directory shown. ReadyVolumes filters, merges and sorts the volumes.
 * FillDriveList loads them as entries whose item data is the root path, and CurrentDriveRoot,
 * DriveRootOf and ShowDriveOf all work from that data. DriveList reads the volumes again each time
 * its popup opens.
 */
#include "app/drive_list.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <algorithm>

namespace marlith {

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity FileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity FileNameCase = Qt::CaseSensitive;
#endif

QString EntryText(const Volume& volume) {
    return volume.name.isEmpty() ? volume.rootPath : volume.rootPath + " [" + volume.name + "]";
}

// A root holds a directory when the root is a leading part of it that ends at a separator: "/mnt"
// holds "/mnt" and "/mnt/x" but not "/mnt2", and "C:\" holds "C:\x" through its own trailing
// separator.
bool Holds(const QString& rootPath, const QString& directory) {
    if (!directory.startsWith(rootPath, FileNameCase)) return false;
    return rootPath.endsWith(QDir::separator()) || directory.size() == rootPath.size() ||
           directory.at(rootPath.size()) == QDir::separator();
}

} // namespace

std::vector<Volume> ReadyVolumes() {
    std::vector<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        // A file bind-mounted over another file is a mount point but no volume to browse.
        if (!storage.isValid() || !storage.isReady() || !QFileInfo(storage.rootPath()).isDir()) {
            continue;
        }
        // A root that is mounted more than once is listed once, with the name of the first mount
        // found.
        QString root = QDir::toNativeSeparators(storage.rootPath());
        auto same = std::find_if(volumes.begin(), volumes.end(),
                                 [&](const Volume& v) { return v.rootPath == root; });
        if (same == volumes.end()) volumes.push_back({root, storage.name()});
    }
    std::sort(volumes.begin(), volumes.end(),
              [](const Volume& a, const Volume& b) { return a.rootPath < b.rootPath; });
    return volumes;
}

void FillDriveList(QComboBox& list, const std::vector<Volume>& volumes) {
    // clear() and addItem() move the current index; while the signals are blocked they do not
    // raise currentIndexChanged.
    QSignalBlocker noChangeEvent(list);
    QString current = CurrentDriveRoot(list);
    list.clear();
    for (const Volume& volume : volumes) list.addItem(EntryText(volume), volume.rootPath);
    // When the old root is no longer listed, findData gives -1 and the first entry becomes
    // current.
    list.setCurrentIndex(std::max(0, list.findData(current)));
}

void DriveList::showPopup() {
    FillDriveList(*this, ReadVolumes());
    QComboBox::showPopup();
}

QString CurrentDriveRoot(const QComboBox& list) { return list.currentData().toString(); }

void ShowDriveOf(QComboBox& list, const QString& directory) {
    QSignalBlocker noChangeEvent(list);
    list.setCurrentIndex(list.findData(DriveRootOf(list, directory)));
}

QString DriveRootOf(const QComboBox& list, const QString& directory) {
    QString best;
    for (int i = 0; i < list.count(); ++i) {
        QString root = list.itemData(i).toString();
        // The longest root wins: with "/" and "/home" listed, "/home/u" maps to "/home".
        if (root.size() > best.size() && Holds(root, directory)) best = root;
    }
    return best;
}

bool VolumeIsReady(const QString& rootPath, QString& whyNot) {
    QStorageInfo storage(rootPath);
    if (storage.isValid() && storage.isReady()) return true;
    whyNot = QStringLiteral("The volume is not ready.");
    return false;
}

} // namespace marlith
