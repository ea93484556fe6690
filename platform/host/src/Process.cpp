#include "host/Process.h"

#include "host/NativeNames.h"
#include "host/SystemError.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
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
    Start(const QString& program, const QStringList& arguments, const ProgramChannels& channels)
    {
        const std::optional<QString>& outputFile = channels.outputFile;
        const QString& workingFolder = channels.workingFolder;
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

        if (!channels.input) {
            ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        } else if (!fillInput(*channels.input)) {
            return;
        }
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
        if (input_ >= 0)
            ::close(input_);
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
    // The input is in the pipe, and its writing end closed, before the program starts: the program
    // reads it and then its end, and this process never waits for the program to read.
    bool fillInput(const QByteArray& input)
    {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            error_ = spawnError(errno);
            return false;
        }
        input_ = pipe[0];
        if (input.size() > ::fcntl(pipe[1], F_GETPIPE_SZ))
            ::fcntl(pipe[1], F_SETPIPE_SZ, int(std::min<qsizetype>(input.size(), INT_MAX)));
        qsizetype done = 0;
        while (done < input.size()) {
            const ssize_t written = ::write(pipe[1], input.constData() + done, std::size_t(input.size() - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                const int error = errno;
                ::close(pipe[1]);
                error_ = spawnError(error == EAGAIN ? EFBIG : error);
                return false;
            }
            done += written;
        }
        ::close(pipe[1]);
        // The reading end loses its non-blocking state, which the program would otherwise inherit.
        ::fcntl(input_, F_SETFL, ::fcntl(input_, F_GETFL) & ~O_NONBLOCK);
        ::posix_spawn_file_actions_adddup2(&actions_, input_, STDIN_FILENO);
        return true;
    }

    QList<QByteArray> words_;
    std::vector<char*> argv_;
    QByteArray folder_;
    int input_ = -1;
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
    } else if (milliseconds > 0) {
        ::usleep(useconds_t(milliseconds) * 1000);
    }
    return false;
}

} // namespace

StartResult startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    StartResult result;
    const Start start(program, arguments, ProgramChannels{std::nullopt, std::nullopt, workingFolder});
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

struct Program::Watch {
    std::function<void(const RunResult&)> done;
    // Deleted through the event loop: the Program may go from within its signal.
    QObject* signal = nullptr;

    // No more signals: the descriptor of an ended process stays readable.
    void quiet() const
    {
        signal->disconnect();
        if (auto* notifier = qobject_cast<QSocketNotifier*>(signal))
            notifier->setEnabled(false);
        else if (auto* timer = qobject_cast<QTimer*>(signal))
            timer->stop();
    }
};

Program::Program(const QString& program, const QStringList& arguments, const ProgramChannels& channels)
    : program_(program)
{
    const Start start(program, arguments, channels);
    if (!start.ready()) {
        result_.error = start.error();
        ended_ = true;
        return;
    }
    pid_t child = 0;
    if (const int error = start.spawn(child); error != 0) {
        result_.error = start.spawnError(error);
        ended_ = true;
        return;
    }
    result_.started = true;
    processId_ = child;
    // The child's end makes this descriptor readable: the wait wakes at once, and a program awaited
    // through the events costs nothing while it runs.
    pidFd_ = int(::syscall(SYS_pidfd_open, child, 0));
}

Program::~Program()
{
    if (watch_ && watch_->signal) {
        watch_->quiet();
        watch_->signal->deleteLater();
    }
    if (pidFd_ >= 0)
        ::close(pidFd_);
}

void Program::settle(int status)
{
    ended_ = true;
    result_.crashed = !WIFEXITED(status);
    result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (result_.crashed)
        result_.error = QStringLiteral("%1 ended by signal %2").arg(program_).arg(WTERMSIG(status));
}

bool Program::ended()
{
    if (!ended_) {
        int status = 0;
        if (waitFor(pid_t(processId_), -1, 0, status))
            settle(status);
    }
    return ended_;
}

const RunResult& Program::wait()
{
    int status = 0;
    while (!ended_) {
        if (waitFor(pid_t(processId_), pidFd_, 100, status))
            settle(status);
        else
            QCoreApplication::processEvents();
    }
    return result_;
}

void Program::whenEnded(std::function<void(const RunResult&)> done)
{
    if (ended()) {
        done(result_);
        return;
    }
    watch_ = std::make_unique<Watch>();
    watch_->done = std::move(done);
    const auto look = [this] {
        if (!ended())
            return;
        // Taken first: `done` may delete this Program, and with it the watch.
        const auto done = std::move(watch_->done);
        watch_->quiet();
        const RunResult result = result_;
        done(result);
    };
    if (pidFd_ >= 0) {
        auto* notifier = new QSocketNotifier(pidFd_, QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, look);
        watch_->signal = notifier;
    } else {
        // Only where the system gives no descriptor for a process's end.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, look);
        timer->start(100);
        watch_->signal = timer;
    }
}

RunResult runAndWait(const QString& program, const QStringList& arguments, const QString& outputFile,
                     const QString& workingFolder)
{
    Program run(program, arguments, ProgramChannels{outputFile, std::nullopt, workingFolder});
    return run.wait();
}

StartResult startAndTellEnd(const QString& program, const QStringList& arguments,
                            std::function<void(const RunResult&)> ended)
{
    auto* run = new Program(program, arguments, ProgramChannels{std::nullopt, std::nullopt, QString()});
    StartResult result;
    result.started = run->result().started;
    result.processId = run->processId();
    result.error = run->result().error;
    if (!result.started) {
        delete run;
        return result;
    }
    run->whenEnded([run, ended = std::move(ended)](const RunResult& outcome) {
        delete run;
        if (ended)
            ended(outcome);
    });
    return result;
}

} // namespace host
