#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

// Files and folders of the comparison program. Text files are exchanged with programs outside the
// tool set (idba, the server's exports, diff), so they are read and written in the Windows-1252
// code page, and lines are written with carriage return and line feed. Lines read may end with
// CR LF, LF or CR alike.

// True when the file can be opened for reading (opened and closed at once); any failure: False.
bool FileExists(const QString& path);
bool FolderExists(const QString& path);
// True when the file is shorter than 1 byte; a missing file raises host::Error.
bool IsEmptyFile(const QString& path);
// Creates the folder and every missing parent; on a failure ShowError("Cannot create directory "
// + path) and False.
bool CreateFolderPath(const QString& path);
// The text before the last "/" ("" when there is none).
QString ParentFolder(const QString& path);
// The last component of an existing folder's path as the file system reports it; a missing folder
// raises host::Error.
QString FolderName(const QString& path);
// The text after the last "/"; the whole path when it has none.
QString FileNameOf(const QString& path);
// Creates or overwrites the file with the text and one line break; failures raise host::Error.
void WriteTextFile(const QString& path, const QString& text);
// The text's lines (ended by CR LF, LF or CR alike) joined by CR LF, without a line break after
// the last one: what WriteTextFile needs to write a text that ends with its own line break (a
// stored script, say) as a file whose lines compare equal to the same text read from a file.
QString TextAsLines(const QString& text);
// The file's lines joined by line breaks (CR LF), leading empty lines dropped, no final line
// break; a missing or unreadable file raises host::Error.
QString ReadTextFile(const QString& path);
// Removes the folder with everything in it; the result is not checked (callers that care test
// FolderExists afterwards).
void RemoveFolder(const QString& path);
void RemoveFile(const QString& path);
// The size of all files below the folder, hidden ones too, as "n bytes", "n.n Kb" or "n.n Mb"; ""
// for a folder that does not exist. Symbolic links are neither counted nor followed. `entering` is
// called with each folder (the folder itself first) before the folder is read.
QString FolderSizeText(const QString& path,
                       const std::function<void(const std::filesystem::path&)>& entering = {});
// The size text of a number of bytes, as FolderSizeText writes it (decimal separator: the
// system's, through QLocale()).
QString SizeText(std::int64_t bytes);

// Windows-1252 text of files exchanged with outside programs. Characters the code page lacks
// become "?"; every byte reads as one character and writes back as the same byte.
QByteArray ToAnsi(const QString& text);
QString FromAnsi(QByteArrayView bytes);

// Reads a text file line by line, the way the splitters walk an export: AtEnd() turns True as soon
// as the last line has been read.
class TextFileReader {
public:
    // Opens the file; a missing or unreadable file raises host::Error.
    explicit TextFileReader(const QString& path);
    bool AtEnd() const;
    // The next line without its line break; at the end raises host::Error ("Input past end of file").
    QString ReadLine();

private:
    QByteArray data_;
    qsizetype pos_ = 0;
    QString path_;
};
