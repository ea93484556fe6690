#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace host {

struct StartResult {
    bool started = false;
    qint64 processId = 0;
    QString error;  // why it did not start
};

// Programs are started by the bytes of their names (see host/NativeNames.h): the program, its
// arguments, its output file and its working folder reach the system as the bytes they name. A
// program named without a slash is looked for along PATH.

// Starts a program by its path with an argument vector, never through a shell, and returns at once;
// the caller keeps nothing of the process.
StartResult startProgram(const QString& program, const QStringList& arguments = {},
                         const QString& workingFolder = {});

struct RunResult {
    bool started = false;
    bool crashed = false;
    int exitCode = -1;
    QString error;
    bool succeeded() const { return started && !crashed && exitCode == 0; }
};

// How a program this process waits for is given its input and where its output goes.
struct ProgramChannels {
    // Its standard output and error, together: nothing leaves them this process's own, an empty
    // name drops them, a file named is replaced.
    std::optional<QString> outputFile = QString();
    // Written to its standard input, which is then closed (a secret goes this way, never in the
    // arguments or a file); without it, its standard input is empty.
    std::optional<QByteArray> input;
    // Empty: this process's current folder.
    QString workingFolder;
};

// A program started and waited for by this process. Left before its end, it runs on.
class Program {
public:
    Program(const QString& program, const QStringList& arguments, const ProgramChannels& channels = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // started, and error when it did not.
    const RunResult& result() const { return result_; }
    qint64 processId() const { return processId_; }
    // True once the program has ended (at once when it did not start); never waits. result() then
    // holds how it ended.
    bool ended();
    // Waits for the end, looking every 100 milliseconds (and at once when it ends) and letting
    // window events run meanwhile.
    const RunResult& wait();
    // `done` is called from this thread's events once the program has ended, with nothing done
    // meanwhile; the Program may be deleted from within it. A program that did not start, or has
    // ended already, is told at once.
    void whenEnded(std::function<void(const RunResult&)> done);

private:
    struct Watch;
    void settle(int status);

    QString program_;
    qint64 processId_ = 0;
    int pidFd_ = -1;
    bool ended_ = false;
    RunResult result_;
    std::unique_ptr<Watch> watch_;
};

// Runs a program without a window and waits for its end, as Program::wait does. Its standard output
// and error go to `outputFile` when one is named (the file is replaced), else they are dropped.
RunResult runAndWait(const QString& program, const QStringList& arguments, const QString& outputFile = {},
                     const QString& workingFolder = {});

// Starts a program that keeps this process's output channels, with empty input, and calls `ended`
// from this thread's events once it has ended; the program is nobody's to wait for but this call's.
// Gives what became of its start.
StartResult startAndTellEnd(const QString& program, const QStringList& arguments,
                            std::function<void(const RunResult&)> ended);

} // namespace host
