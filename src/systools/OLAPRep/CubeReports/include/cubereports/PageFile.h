#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace cubereports {

// A page file while a report writes it: opened for appending once (made when absent), and kept
// open until the page is done. The lines collect in memory and go to the file in large pieces, so
// that a page of a large server costs a few writes instead of an opening per line. Every line is
// ended by CR LF and written as asciiLine gives it. What is collected is written when the object
// goes, also when an error ends the report while the page is half written.
//
// A write that fails (a disk full for a moment) loses nothing: what was not written is kept and
// written with the next piece, or at the close. Only bytes that the close cannot write either are
// lost, and the close says so. A file that cannot be opened is tried once: the page has failed, and
// its lines are lost without another try each.
class PageFile {
public:
    explicit PageFile(QString fileName);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    const QString& fileName() const { return fileName_; }

    // How the page files reach the system: open(2), write(2) and close(2), unless another function
    // was set in the place of one (a test's that fails as a full disk does; none puts the system's
    // back). Each returns the function set before.
    using OpenFunction = int (*)(const char* path, int flags, mode_t mode);
    using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);
    using CloseFunction = int (*)(int fd);
    static OpenFunction setOpenFunction(OpenFunction open);
    static WriteFunction setWriteFunction(WriteFunction write);
    static CloseFunction setCloseFunction(CloseFunction close);

    // Opens the file, unless that was done or tried before; the first line opens it too. False when
    // it is not open.
    bool open();
    // Adds one line; lost when the file could not be opened.
    void appendLine(const QString& line);
    // Adds a group of lines and puts everything collected into the file at once. False when the
    // file could not be opened, or not everything could be written now (what was not is kept).
    bool appendLines(const QStringList& lines);
    // Puts everything collected and kept into the file and closes it. False when the page is not
    // whole in the file: it could not be opened, its bytes could not be written (they are lost), or
    // the system could not keep them at the close.
    bool close();

private:
    void collect(const QString& line);
    bool writeCollected();

    QString fileName_;
    int fd_ = -1;  // the file, opened by the bytes of its name
    bool openFailed_ = false;
    // The bytes not yet in the file: lines collected, and what a failed write left.
    QByteArray collected_;
    // The size of collected_ at which the next piece is written.
    qsizetype nextWrite_;
};

} // namespace cubereports
