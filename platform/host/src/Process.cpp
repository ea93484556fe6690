#include "host/Process.h"

#include "host/NativeNames.h"
#include "host/SystemError.h"

#include <QCoreApplication>

#include <cerrno>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host {

namespace {

// A program started by the bytes of its name, its arguments, its output file and its working
// folder (see host/NativeNames.h): QProcess would take them for UTF-8 and start another program,
// or hand it other arguments, where a name holds a byte that is not UTF-8.
class Start {
public:
    // outputFile: nothing keeps the caller's standard output and error, an empty name drops them.
    Start(const QString& program, const QStringList& arguments, const std::optional<QString>& outputFile,
          const QString& workingFolder)
    {
        words_.append(encodeNativeName(program));
        for (const QString& argument : arguments)
            words_.append(encodeNativeName(argument));
        for (QByteArray& word : words_)
            argv_.push_back(word.data());
        argv_.push_back(nullptr);

        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attributes_);
        // The program starts with no signal blocked and a broken pipe ending it, whatever this
        // process chose for itself.
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (outputFile) {
            // Opened here, so that a file that cannot be written is told from a program that cannot
            // be started, and named as the caller's folder names it.
            const QByteArray output = outputFile->isEmpty() ? QByteArray("/dev/null") : encodeNativeName(*outputFile);
            do
                output_ = ::open(output.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            while (output_ < 0 && errno == EINTR);
            if (output_ < 0) {
                error_ = QStringLiteral("Cannot open the output file %1: %2")
                             .arg(*outputFile, systemCallErrorText(errno));
                return;
            }
            ::posix_spawn_file_actions_adddup2(&actions_, output_, STDOUT_FILENO);
            ::posix_spawn_file_actions_adddup2(&actions_, output_, STDERR_FILENO);
        }
        if (!workingFolder.isEmpty()) {
            folder_ = encodeNativeName(workingFolder);
            ::posix_spawn_file_actions_addchdir_np(&actions_, folder_.constData());
        }
        ready_ = true;
    }

    ~Start()
    {
        if (output_ >= 0)
            ::close(output_);
        ::posix_spawnattr_destroy(&attributes_);
        ::posix_spawn_file_actions_destroy(&actions_);
    }

    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    // The system's error number, 0 when the program started; a program without a slash in its
    // name is looked for along PATH.
    int spawn(pid_t& child) const
    {
        return ::posix_spawnp(&child, argv_.front(), &actions_, &attributes_, argv_.data(), environ);
    }

    bool ready() const { return ready_; }
    const QString& error() const { return error_; }
    QString spawnError(int error) const
    {
        return QStringLiteral("Cannot start %1: %2").arg(decodeNativeName(words_.front()), systemCallErrorText(error));
    }

private:
    QList<QByteArray> words_;
    std::vector<char*> argv_;
    QByteArray folder_;
    int output_ = -1;
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
    bool ready_ = false;
    QString error_;
};

bool readWhole(int fd, void* data, std::size_t size)
{
    auto* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, at, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        size -= std::size_t(got);
    }
    return true;
}

// Waits at most `milliseconds` for the child's end; true when it ended, its status in `status`.
bool waitFor(pid_t child, int pidFd, int milliseconds, int& status)
{
    pid_t ended = 0;
    do
        ended = ::waitpid(child, &status, WNOHANG);
    while (ended < 0 && errno == EINTR);
    if (ended != 0)
        return true;
    if (pidFd >= 0) {
        pollfd end{pidFd, POLLIN, 0};
        ::poll(&end, 1, milliseconds);
    } else {
        ::usleep(useconds_t(milliseconds) * 1000);
    }
    return false;
}

} // namespace

StartResult startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    StartResult result;
    const Start start(program, arguments, std::nullopt, workingFolder);
    // The program is started by a process of its own that ends at once: it is nobody's child to wait for.
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        result.error = start.spawnError(errno);
        return result;
    }
    const pid_t starter = ::fork();
    if (starter < 0) {
        const int error = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        result.error = start.spawnError(error);
        return result;
    }
    if (starter == 0) {
        pid_t child = 0;
        const int report[2] = {start.spawn(child), int(child)};
        [[maybe_unused]] const ssize_t written = ::write(channel[1], report, sizeof report);
        ::_exit(0);
    }
    ::close(channel[1]);
    int report[2] = {ECHILD, 0};
    const bool reported = readWhole(channel[0], report, sizeof report);
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(starter, &status, 0) < 0 && errno == EINTR) {
    }
    if (!reported || report[0] != 0) {
        result.error = start.spawnError(reported ? report[0] : ECHILD);
        return result;
    }
    result.started = true;
    result.processId = report[1];
    return result;
}

RunResult runAndWait(const QString& program, const QStringList& arguments, const QString& outputFile,
                     const QString& workingFolder)
{
    RunResult result;
    const Start start(program, arguments, outputFile, workingFolder);
    if (!start.ready()) {
        result.error = start.error();
        return result;
    }
    pid_t child = 0;
    if (const int error = start.spawn(child); error != 0) {
        result.error = start.spawnError(error);
        return result;
    }
    result.started = true;
    // The end of the child wakes the wait at once; without that, a look every 100 milliseconds.
    const int pidFd = int(::syscall(SYS_pidfd_open, child, 0));
    int status = 0;
    while (!waitFor(child, pidFd, 100, status))
        QCoreApplication::processEvents();
    if (pidFd >= 0)
        ::close(pidFd);
    result.crashed = !WIFEXITED(status);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (result.crashed)
        result.error = QStringLiteral("%1 ended by signal %2").arg(program).arg(WTERMSIG(status));
    return result;
}

} // namespace host
