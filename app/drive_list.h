// The drive list (Drive1): the mounted volumes that are ready. On Windows these are
// the drive letters; elsewhere every mount point.
#pragma once

#include <QComboBox>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace marlith {

struct Volume {
    QString rootPath; // absolute, with the platform's separators
    QString name;     // the volume's label; may be empty
};

// The mounted volumes that are ready, sorted by root path.
std::vector<Volume> ReadyVolumes();

// The drive list as a control. Volumes come and go, so the list is read again each
// time its popup is about to show: at that moment a rebuild cannot lose the entry
// the user is about to pick, as one on every focus-in did when the popup closed.
class DriveList : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override;

    // The volumes to list: ReadyVolumes(), unless a reader was set.
    std::vector<Volume> ReadVolumes() const { return readVolumes_(); }
    // Where the list is read from; tests put volumes of their own here.
    void SetVolumeReader(std::function<std::vector<Volume>()> readVolumes) { readVolumes_ = std::move(readVolumes); }

private:
    std::function<std::vector<Volume>()> readVolumes_ = ReadyVolumes;
};

// Fills the list with `volumes` ("root [name]"), keeping the current entry when it is
// still there. Raises no change event.
void FillDriveList(QComboBox& list, const std::vector<Volume>& volumes);

// The root path of the current entry; empty when the list is empty.
QString CurrentDriveRoot(const QComboBox& list);

// Makes the volume that holds `directory` the current entry, raising no change event.
void ShowDriveOf(QComboBox& list, const QString& directory);

// The root of the listed volume that holds `directory`: the longest root that is a
// leading part of it. Empty when no listed volume holds it.
QString DriveRootOf(const QComboBox& list, const QString& directory);

// Whether the volume at `rootPath` can be used now; if not, the reason.
bool VolumeIsReady(const QString& rootPath, QString& whyNot);

} // namespace marlith
