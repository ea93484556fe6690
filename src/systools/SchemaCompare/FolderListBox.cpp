#include "FolderListBox.h"

#include "host/Error.h"
#include "host/FormFit.h"
#include "host/NativeNames.h"

#include <QStyle>

#include <unistd.h>

namespace {

// The number the folder list raises when a folder cannot be found, as the file system reports it.
constexpr std::uint32_t PathNotFound = 76;

constexpr int PathRole = Qt::UserRole;

} // namespace

FolderListBox::FolderListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    // Folder names are the users' own and can be long: the list scrolls sideways to them.
    host::scrollSideways(this);
    connect(this, &QListWidget::itemActivated, this, &FolderListBox::openEntry);
}

void FolderListBox::setPath(const QString& folder)
{
    if (folder.isEmpty() || !host::isNativeFolder(folder))
        throw host::Error(PathNotFound, QStringLiteral("Path not found: ") + folder, QStringLiteral("DirCtrl"));
    if (!host::nativeNameAllows(folder, R_OK | X_OK))
        throw host::Error(PathNotFound, QStringLiteral("Path not accessible: ") + folder, QStringLiteral("DirCtrl"));
    const QString full = host::absoluteNativeName(folder);
    // Opening the selected folder again lists it afresh: folders made meanwhile show up.
    const bool changed = full != path_;
    path_ = full;
    fill();
    if (changed)
        emit pathChanged();
}

void FolderListBox::openEntry(QListWidgetItem* item)
{
    if (item == nullptr)
        return;
    const QString target = item->data(PathRole).toString();
    try {
        setPath(target);
    } catch (const host::Error&) {
        // A folder removed since the list was filled: show what is there now.
        fill();
    }
}

void FolderListBox::fill()
{
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirIcon);

    // The chain from the root down to the selected folder, each one step further in.
    int level = 0;
    QListWidgetItem* selected = nullptr;
    for (const QString& folder : host::folderChain(path_)) {
        const QString name = folder == QLatin1String("/") ? folder : folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
        auto* item = new QListWidgetItem(openIcon, QString(level * 2, QLatin1Char(' ')) + name, this);
        item->setData(PathRole, folder);
        selected = item;
        ++level;
    }
    // Folders whose names begin with "." are folders like any other here.
    for (const QString& child : host::subFolderNames(path_)) {
        auto* item = new QListWidgetItem(closedIcon, QString(level * 2, QLatin1Char(' ')) + child, this);
        item->setData(PathRole, host::nativeChildName(path_, child));
    }
    setCurrentItem(selected);
}
