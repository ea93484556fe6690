#include "host/ProgramStart.h"

#include "host/Environment.h"
#include "host/Error.h"
#include "host/NativeNames.h"
#include "host/WindowRules.h"

#include <QApplication>
#include <QDir>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace host {

namespace {

bool isSet(const char* name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

// While Qt starts, its messages are held back: when the window system cannot be opened, Qt's many
// lines and its abort give way to the program's one line and exit status; when it starts, the
// held messages go out as usual.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

struct StartingQt {
    QByteArray failureLine;
    QList<HeldMessage> held;
};

StartingQt* starting = nullptr;

// Platforms without a window manager (offscreen, as in unattended runs, and minimal) say for every
// window whose size limits change that they cannot pass them on. With no window manager there is
// nobody to pass them to: the line tells nothing and would be all an unattended run prints.
const QString noSizeHints = QStringLiteral("This plugin does not support propagateSizeHints()");
QtMessageHandler passedOn = nullptr;

void withoutSizeHintNotes(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text == noSizeHints)
        return;
    passedOn(type, context, text);
}

// Qt keeps files of a session (sockets, locks) in XDG_RUNTIME_DIR. A scheduler such as cron sets
// none, and Qt then warns that it chose a folder of its own: the same folder is named here, so that
// Qt takes it without a word. Qt still checks that it belongs to this user alone and says so when
// it does not. Qt reads both variables as UTF-8: a temporary folder whose name holds other bytes
// cannot be named to it, and the folder is then made where Qt makes it without TMPDIR.
void nameRuntimeFolder()
{
    if (isSet("XDG_RUNTIME_DIR"))
        return;
    const passwd* user = ::getpwuid(::geteuid());
    const QString name = user && user->pw_name && *user->pw_name ? decodeNativeName(user->pw_name)
                                                                  : QString::number(::geteuid());
    QString temporary = environmentName("TMPDIR");
    if (temporary.isEmpty() || !isUtf8Name(temporary))
        temporary = QStringLiteral("/tmp");
    qputenv("XDG_RUNTIME_DIR", encodeNativeName(QDir::cleanPath(temporary) + QStringLiteral("/runtime-") + name));
}

void holdWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fputs(starting->failureLine.constData(), stderr);
        std::fflush(stderr);
        std::_Exit(ProgramStart::failureStatus);
    }
    starting->held.append({type, QByteArray(context.category ? context.category : ""), text});
}

} // namespace

ProgramStart::ProgramStart(QString name, int argc, char** argv) : name_(std::move(name))
{
    for (int i = 1; i < argc; ++i)
        arguments_.append(decodeNativeName(argv[i]));
    qtArgv_[0] = argv[0];
}

std::optional<QString> ProgramStart::commandLine(const std::function<QString(const QStringList&)>& join) const
{
    try {
        return join(arguments_);
    } catch (const Error& refused) {
        say(refused.description());
        return std::nullopt;
    }
}

std::unique_ptr<QApplication> ProgramStart::startApplication(bool unattended, const QString& howToRunUnattended)
{
    const bool platformChosen = isSet("QT_QPA_PLATFORM");
    if (unattended && !platformChosen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString unattendedHint =
        howToRunUnattended.isEmpty() ? QString() : QStringLiteral("; to run it unattended: ") + howToRunUnattended;
    if (!unattended && !platformChosen && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        say(QStringLiteral("needs a display for its window, and none is set (DISPLAY, WAYLAND_DISPLAY)")
            + unattendedHint);
        return nullptr;
    }

    nameRuntimeFolder();
    StartingQt state;
    state.failureLine = (name_ + QStringLiteral(": needs a display for its window, and none could be opened")
                         + unattendedHint + QLatin1Char('\n'))
                            .toLocal8Bit();
    starting = &state;
    const QtMessageHandler previous = qInstallMessageHandler(holdWhileStarting);
    auto application = std::make_unique<QApplication>(qtArgc_, qtArgv_);
    qInstallMessageHandler(previous);
    starting = nullptr;
    if (previous != withoutSizeHintNotes) {
        passedOn = previous;
        qInstallMessageHandler(withoutSizeHintNotes);
    }
    for (const HeldMessage& message : state.held)
        qt_message_output(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
                          message.text);
    installWindowRules(*application);
    return application;
}

void ProgramStart::say(const QString& text) const
{
    const QByteArray line = (name_ + QStringLiteral(": ") + text + QLatin1Char('\n')).toLocal8Bit();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

} // namespace host
