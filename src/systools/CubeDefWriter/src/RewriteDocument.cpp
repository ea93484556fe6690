// The pattern rewrite over the finished document: every line passes through a temporary file with
// the pattern replaced, and the result then takes the document's place. The document file receives
// nothing before the rewrite is complete, so a failing step leaves it as it was before the export.
#include "cubedefwriter/EXPORT_DSO_DB_TO_TQD_DOC.h"

#include "cubedefwriter/CodePage.h"
#include "cubedefwriter/DocumentFile.h"

#include "host/Environment.h"
#include "host/NativeNames.h"

#include "host/SystemError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <utility>

namespace tqd {

namespace {

const QByteArray lineEnd = QByteArrayLiteral("\r\n");

// The document's lines without their line ends. Lines end with CR LF; a CR or LF on its own
// belongs to the text of a value and stays in its line.
QList<QByteArray> documentLines(const QByteArray& content)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    while (from < content.size()) {
        const qsizetype end = content.indexOf(lineEnd, from);
        if (end < 0) {
            lines.append(content.mid(from));
            break;
        }
        lines.append(content.mid(from, end - from));
        from = end + lineEnd.size();
    }
    return lines;
}

template <typename File>
QString described(const QString& text, const QString& path, const File& file)
{
    return text + path + QLatin1Char(' ') + file.errorString();
}

} // namespace

bool EXPORT_DSO_DB_TO_TQD_DOC::RewriteDocument(const QString& fromPattern, const QString& toPattern)
{
    const QString document = tqd_document_file_name_;
    const auto fail = [this](const QString& text) {
        succeeded_ = false;
        last_error_ = text;
        return false;
    };
    const QString openingDocument = QStringLiteral("Error in opening document ");
    const QString readingDocument = QStringLiteral("Error in reading document ");
    const QString writingFile = QStringLiteral("Error in writing to file ");

    // 1: the finished document, as the writers left it; the document file has not received it.
    QByteArray content = std::exchange(finished_, QByteArray());

    // 2: a new temporary file, made here so that no other file can take its name; made by the bytes
    // of the temporary folder's name, which need not be UTF-8.
    QString temporary;
    {
        QByteArray created = host::encodeNativeName(QDir(host::tempFolder()).filePath(QStringLiteral("radXXXXXX.tmp")));
        const int descriptor = ::mkostemps(created.data(), 4, O_CLOEXEC);
        if (descriptor < 0)
            return fail(QStringLiteral("Error in creating temporary file %1 : %2")
                            .arg(static_cast<int>(QFileDevice::OpenError))
                            .arg(host::systemCallErrorText(errno)));
        ::close(descriptor);
        temporary = host::decodeNativeName(created);
    }

    // 3
    host::NativeFile output(temporary);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(described(QStringLiteral("Error in opening file for writing "), temporary, output));

    // 4, 5: every line with the pattern replaced, left to right, without looking at a replacement again.
    {
        QByteArray replaced;
        replaced.reserve(content.size());
        for (const QByteArray& line : documentLines(content)) {
            replaced += toWindows1252(fromWindows1252(line).replace(fromPattern, toPattern, Qt::CaseSensitive));
            replaced += lineEnd;
        }
        content = QByteArray();  // a document can be large: one copy less while it is read back
        QString writeError;
        if (!writeWhole(output, replaced, writeError))
            return fail(writingFile + temporary + QLatin1Char(' ') + writeError);
        // A file system that reports a failed write only when the file is closed says so here.
        output.close();
        if (output.error() != QFileDevice::NoError)
            return fail(described(writingFile, temporary, output));
    }

    // 6
    host::NativeFile copy(temporary);
    if (!copy.open(QIODevice::ReadOnly))
        return fail(described(openingDocument, temporary, copy));

    // 7: the document file, opened before the export began; it takes the rewritten document only
    // once that is complete.

    // 8
    const QByteArray rewritten = copy.readAll();
    if (copy.error() != QFileDevice::NoError)
        return fail(described(readingDocument, temporary, copy));
    copy.close();

    // 9: the temporary file goes first, so that nothing can fail once the document is in place.
    if (::unlink(host::encodeNativeName(temporary).constData()) != 0)
        return fail(writingFile + document + QStringLiteral(" The temporary file ") + temporary +
                    QStringLiteral(" could not be deleted."));
    std::unique_ptr<DocumentFile> target = std::move(document_);
    if (!target->write(rewritten) || !commitDocument(*target))
        return fail(described(writingFile, target->failedFile(), *target));
    return true;
}

} // namespace tqd
