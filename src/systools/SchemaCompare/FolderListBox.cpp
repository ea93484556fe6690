#include "FolderListBox.h"

#include "host/Error.h"
#include "host/FormFit.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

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
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.exists() || !info.isDir())
        throw host::Error(PathNotFound, QStringLiteral("Path not found: ") + folder, QStringLiteral("DirCtrl"));
    if (!info.isReadable() || !info.isExecutable())
        throw host::Error(PathNotFound, QStringLiteral("Path not accessible: ") + folder, QStringLiteral("DirCtrl"));
    const QString full = QDir::cleanPath(info.absoluteFilePath());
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
    QStringList chain;
    QDir up(path_);
    chain.prepend(up.absolutePath());
    while (up.cdUp())
        chain.prepend(up.absolutePath());

    int level = 0;
    QListWidgetItem* selected = nullptr;
    for (const QString& folder : chain) {
        const QString name = QDir(folder).isRoot() ? folder : QFileInfo(folder).fileName();
        auto* item = new QListWidgetItem(openIcon, QString(level * 2, QLatin1Char(' ')) + name, this);
        item->setData(PathRole, folder);
        selected = item;
        ++level;
    }
    // Folders whose names begin with "." are folders like any other here.
    const QFileInfoList children = QDir(path_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                              QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& child : children) {
        auto* item = new QListWidgetItem(closedIcon, QString(level * 2, QLatin1Char(' ')) + child.fileName(), this);
        item->setData(PathRole, QDir::cleanPath(child.absoluteFilePath()));
    }
    setCurrentItem(selected);
}
