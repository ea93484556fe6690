// Names as the system keeps them, bytes: read into text and back without losing a byte, and files
// opened by them.
#include "BytesFolder.h"
#include "ProgramRun.h"

#include "host/NativeNames.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using host::decodeNativeName;
using host::encodeNativeName;
using host::NativeFile;

TEST(NativeNamesTest, EveryByteComesBackAsItWasGiven)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain/name.log", QStringLiteral("plain/name.log")},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80")},
        {"caf\xE9.log", QString::fromUtf16(u"caf\xDCE9.log")},                          // Latin-1
        {"\xC3", QString::fromUtf16(u"\xDCC3")},                                       // cut at the end
        {"\xC3(", QString::fromUtf16(u"\xDCC3(")},                                     // cut before another
        {"\xC0\xAF", QString::fromUtf16(u"\xDCC0\xDCAF")},                             // overlong
        {"\xED\xB3\xA9", QString::fromUtf16(u"\xDCED\xDCB3\xDCA9")},                   // a surrogate written out
        {"\x80\xFF\xFE", QString::fromUtf16(u"\xDC80\xDCFF\xDCFE")},
        {"a\xE9\xC3\xA9z", QString::fromUtf16(u"a\xDCE9\u00E9z")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(decodeNativeName(c.bytes), c.text);
        EXPECT_EQ(encodeNativeName(c.text), c.bytes);
    }
    QByteArray every;
    for (int byte = 1; byte < 256; ++byte)
        every.append(char(byte));
    EXPECT_EQ(encodeNativeName(decodeNativeName(every)), every);
}

TEST(NativeNamesTest, AFileIsOpenedByTheBytesOfItsName)
{
    host::testsupport::BytesFolder files;
    const QString name = decodeNativeName(files.path("caf\xE9.log"));

    NativeFile missing(name);
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(missing.errorString(), QStringLiteral("No such file or directory"));
    EXPECT_EQ(missing.fileName(), name);

    const QIODevice::OpenMode modes[] = {QIODevice::WriteOnly, QIODevice::WriteOnly | QIODevice::Append};
    for (QIODevice::OpenMode mode : modes) {
        NativeFile file(name);
        ASSERT_TRUE(file.open(mode));
        EXPECT_EQ(file.fileName(), name);
        file.write("line\r\n");
    }
    // Only the file of those bytes, not the one Qt alone would have made of the name.
    EXPECT_EQ(files.names(), QList<QByteArray>{"caf\xE9.log"});

    NativeFile written(name);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("line\r\nline\r\n"));
    struct stat status {};
    ASSERT_EQ(::stat(files.path("caf\xE9.log").constData(), &status), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST(NativeNamesTest, AProgramsArgumentsKeepTheirBytes)
{
    const host::testsupport::ProgramRun run = host::testsupport::runWithArgumentBytes(
        QStringLiteral(PROGRAM_START_PROBE), {"unattended", "/tmp/caf\xE9.log", "\xC3\xA9", "x\xFFy z"});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.standardOutputBytes, QByteArray("offscreen|unattended /tmp/caf\xE9.log \xC3\xA9 \"x\xFFy z\"|1\n"));
}
