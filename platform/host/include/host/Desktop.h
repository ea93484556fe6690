#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace host {

// What the desktop does with a file: open it with the program the user chose for its kind, or
// show it in the text viewer. Tests install a recorder in place of the desktop.
class DesktopService {
public:
    virtual ~DesktopService() = default;

    // Opens the file; `failed` runs when it cannot be opened: before this returns when no launcher
    // can be started (the result is then false), or later, from the window's events, when the
    // launcher started and then reported that it could not open the file.
    bool openDocument(const QString& path, const std::function<void()>& failed = {});
    bool openInTextViewer(const QString& path, const std::function<void()>& failed = {});

protected:
    // Start the launcher: false when it cannot be started. `failedLater` is for a launcher that
    // starts and then reports failure.
    virtual bool launchDocument(const QString& path, std::function<void()> failedLater) = 0;
    virtual bool launchTextViewer(const QString& path, std::function<void()> failedLater) = 0;
};

// The real desktop: documents go to xdg-open, whose end is awaited without blocking the window;
// for text, QUORVYX_TEXT_EDITOR when set (a program, given the file as its one argument, which
// then runs on its own), else the desktop's choice for text files.
class SystemDesktop : public DesktopService {
protected:
    bool launchDocument(const QString& path, std::function<void()> failedLater) override;
    bool launchTextViewer(const QString& path, std::function<void()> failedLater) override;
};

std::shared_ptr<DesktopService> setDesktopService(std::shared_ptr<DesktopService> service);
DesktopService& desktop();

} // namespace host
