#pragma once

#include <QString>
#include <memory>

namespace host {

// What the desktop does with a file: open it with the program the user chose for its kind, or
// show it in the text viewer. Tests install a recorder in place of the desktop.
class DesktopService {
public:
    virtual ~DesktopService() = default;
    virtual bool openDocument(const QString& path) = 0;
    virtual bool openInTextViewer(const QString& path) = 0;
};

// The real desktop: QDesktopServices for documents; for text, QUORVYX_TEXT_EDITOR when set (a
// program, given the file as its one argument), else the desktop's choice for text files.
class SystemDesktop : public DesktopService {
public:
    bool openDocument(const QString& path) override;
    bool openInTextViewer(const QString& path) override;
};

std::shared_ptr<DesktopService> setDesktopService(std::shared_ptr<DesktopService> service);
DesktopService& desktop();

} // namespace host
