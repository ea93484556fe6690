#include "DirCtrl.h"

#include "Core.h"
#include "FolderListBox.h"
#include "FormMetrics.h"

#include "host/BusyCursor.h"
#include "host/Environment.h"
#include "host/Error.h"
#include "host/NativeNames.h"

#include <QComboBox>
#include <QDir>
#include <QResizeEvent>
#include <QStorageInfo>
#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace {

// Design sizes, in twips.
constexpr int DesignWidth = 4560;
constexpr int DesignHeight = 3480;
constexpr int DriveListHeight = 315;
constexpr int Gap = 30;

// The number the file system gives a drive that cannot be read.
constexpr std::uint32_t DeviceUnavailable = 68;

QStringList mountedDrives()
{
    QStringList drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // A file mounted on its own is no drive.
        if (volume.isValid() && host::isNativeFolder(volume.rootPath()) && !drives.contains(volume.rootPath()))
            drives << volume.rootPath();
    }
    drives.sort();
    return drives;
}

} // namespace

DirCtrl::DirCtrl(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DirCtrl"));
    setFont(formFont());
    dirDir = new FolderListBox(this);
    dirDir->setObjectName(QStringLiteral("dirDir"));
    dirDir->setGeometry(twipsRect(0, 0, 4215, 2565));
    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(twipsRect(0, 2640, 4215, DriveListHeight));
    Drive1->addItems(mountedDrives());
    setTabOrder(dirDir, Drive1);
    resize(host::twipsToPixels(DesignWidth), host::twipsToPixels(DesignHeight));

    // The picker starts where the program was started, as a folder list does.
    const QString start = host::currentNativeFolder();
    selectDrive(driveOf(start));
    try {
        dirDir->setPath(start);
    } catch (const host::Error&) {
        dirDir->setPath(QDir::rootPath());
    }

    connect(dirDir, &FolderListBox::pathChanged, this, &DirCtrl::Change);
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
        if (!movingDrive_)
            Drive1_Change();
    });
}

void DirCtrl::SetToolTip(const QString& folderTip, const QString& driveTip)
{
    dirDir->setToolTip(folderTip);
    if (!driveTip.isEmpty())
        Drive1->setToolTip(driveTip);
}

QString DirCtrl::path() const
{
    return dirDir->path();
}

void DirCtrl::setPath(const QString& folder)
{
    try {
        if (folder.isEmpty() || !host::isNativeFolder(folder))
            throw host::Error(76, QStringLiteral("Path not found: ") + folder, QStringLiteral("DirCtrl"));
        const QString full = host::absoluteNativeName(folder);
        selectDrive(driveOf(full));
        dirDir->setPath(full);
    } catch (const host::Error& error) {
        // A folder remembered from an earlier run may be gone; the loading window keeps quiet about it.
        if (OperationState() == StateLoading)
            return;
        ShowError(error.description());
        setOperationState(StateIdle);
    }
}

QString DirCtrl::driveOf(const QString& folder)
{
    // The volume of a folder is that of the nearest folder above it whose name Qt reads as it is
    // (the system's list of volumes names each mount point in UTF-8, so a mount point named
    // otherwise is no drive of the list anyway).
    QString known = host::canonicalNativeName(folder).value_or(host::absoluteNativeName(folder));
    while (!host::isUtf8Name(known))
        known = known.left(std::max<qsizetype>(known.lastIndexOf(QLatin1Char('/')), 1));
    const QStorageInfo volume(known);
    return volume.isValid() ? volume.rootPath() : QDir::rootPath();
}

void DirCtrl::selectDrive(const QString& drive)
{
    int index = Drive1->findText(drive);
    if (index < 0) {
        // A volume mounted since the list was made.
        index = 0;
        while (index < Drive1->count() && Drive1->itemText(index) < drive)
            ++index;
        movingDrive_ = true;
        Drive1->insertItem(index, drive);
        movingDrive_ = false;
    }
    Drive1->setCurrentIndex(index);
}

void DirCtrl::Drive1_Change()
{
    host::BusyCursor busy;
    const QString remembered = dirDir->path();
    try {
        const QString drive = Drive1->currentText();
        if (!host::isNativeFolder(drive) || !host::nativeNameAllows(drive, R_OK) || !QStorageInfo(drive).isReady())
            throw host::Error(DeviceUnavailable, QStringLiteral("Device unavailable: ") + drive,
                              QStringLiteral("DirCtrl"));
        dirDir->setPath(drive);
        emit DriveChange();
    } catch (const host::Error& error) {
        QString title = QStringLiteral("Error");
        ShowError(error.description(), title);
        setOperationState(StateIdle);
        setPath(remembered);
    }
}

void DirCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(host::pixelsToTwips(event->size().width()), host::pixelsToTwips(event->size().height()));
}

void DirCtrl::arrange(int widthTwips, int heightTwips)
{
    // The drive list sits at the bottom, but never so high up that the folder list has no room.
    const int driveTop = std::max(int(std::lround(double(heightTwips - DriveListHeight - Gap))), 3 * DriveListHeight);
    const int width = host::twipsToPixels(widthTwips);
    dirDir->setGeometry(0, 0, width, host::twipsToPixels(driveTop - Gap));
    const int actualDirHeight = host::pixelsToTwips(dirDir->height());
    Drive1->setGeometry(0, host::twipsToPixels(actualDirHeight + Gap), width, host::twipsToPixels(DriveListHeight));
}
