#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace cubereports {

// A page file while a report writes it: opened for appending once, at the first line (made when
// absent), and kept open until the page is done. The lines collect in memory and go to the file in
// large pieces, so that a page of a large server costs a few writes instead of an opening per line.
// Every line is ended by CR LF and written as asciiLine gives it. What is collected is written when
// the object goes, also when an error ends the report while the page is half written.
class PageFile {
public:
    explicit PageFile(QString fileName);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    const QString& fileName() const { return fileName_; }

    // Adds one line. A line that cannot be written (the file cannot be opened, or the piece that
    // holds it cannot be written) is lost; the next one is tried again.
    void appendLine(const QString& line);
    // Adds a group of lines and puts everything collected into the file at once. False when the
    // file could not be opened or written.
    bool appendLines(const QStringList& lines);
    // Puts everything collected into the file and closes it. False when that could not be written.
    bool close();

private:
    bool ensureOpen();
    void collect(const QString& line);
    bool writeCollected();

    QString fileName_;
    QFile file_;
    QByteArray collected_;
};

} // namespace cubereports
