#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QApplication;

namespace host {

// How every program of the tool set starts. Qt is given only the program's name, never the user's
// arguments, so that no argument is taken for one of Qt's own options (-platform, -style, ...). A
// window needs a display: without one the program says so in one line on standard error and ends
// with failureStatus, never with Qt's abort.
class ProgramStart {
public:
    static constexpr int failureStatus = 1;

    // name: how the program's one-line messages begin. argv must outlive the application.
    ProgramStart(QString name, int argc, char** argv);
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // The arguments after the program's name, as the system handed them; bytes that are not UTF-8
    // are kept (see host/NativeNames.h), so that a path names the file it named.
    const QStringList& arguments() const { return arguments_; }

    // The arguments joined into the program's command line by `join`. When join refuses an argument
    // (host::Error), says why and answers nothing.
    std::optional<QString> commandLine(const std::function<QString(const QStringList&)>& join) const;

    // Starts Qt for this program. An unattended run needs no display: it runs on the offscreen
    // platform unless QT_QPA_PLATFORM names another. A window run needs a display: DISPLAY or
    // WAYLAND_DISPLAY, or a platform that QT_QPA_PLATFORM names. Without one the answer is nullptr,
    // after the one line that says so (followed by howToRunUnattended when given); a display that
    // is named but cannot be opened ends the program with that line and failureStatus.
    // An unattended run prints only its own messages: Qt's note that a platform without a window
    // manager cannot pass on a window's size limits is left out, and without XDG_RUNTIME_DIR Qt is
    // given the folder it would choose itself, so that it does not warn about choosing it.
    // The application keeps the desktop's keyboard and focus rules (WindowRules.h) in all its windows.
    std::unique_ptr<QApplication> startApplication(bool unattended, const QString& howToRunUnattended = {});

    // Writes "<name>: <text>" as one line to standard error.
    void say(const QString& text) const;

private:
    QString name_;
    QStringList arguments_;
    int qtArgc_ = 1;
    char* qtArgv_[2] = {nullptr, nullptr};
};

} // namespace host
