// Names as the system keeps them, bytes: read into text and back without losing a byte, and files
// opened by them.
#include "BytesFolder.h"
#include "NameKinds.h"
#include "ProgramRun.h"

#include "host/NativeNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using host::decodeNativeName;
using host::encodeNativeName;
using host::isUtf8Name;
using host::NativeFile;

namespace {

// The cases of an exhaustive loop that fail: how many, and the first few to look at.
class Failures {
public:
    void add(QByteArrayView bytes)
    {
        if (count_++ < 8)
            first_ += ' ' + bytes.toByteArray().toHex('.').toStdString();
    }
    std::string report() const { return std::to_string(count_) + " failed, first:" + first_; }
    bool none() const { return count_ == 0; }

private:
    qsizetype count_ = 0;
    std::string first_;
};

// The name of a byte that is not UTF-8, as decodeNativeName carries it.
QChar escaped(unsigned char byte)
{
    return QChar(char16_t(0xDC00 + byte));
}

bool comesBack(QByteArrayView bytes, QStringView text)
{
    return decodeNativeName(bytes) == text && encodeNativeName(text) == bytes;
}

// Whether the bytes come back from their text exactly; and, where Qt reads them as UTF-8 too, whether
// Qt's own file classes take the text for the same bytes.
bool roundTrips(QByteArrayView bytes)
{
    const QString text = decodeNativeName(bytes);
    if (encodeNativeName(text) != bytes || isUtf8Name(text) != bytes.isValidUtf8())
        return false;
    return !isUtf8Name(text) || QFile::encodeName(text) == bytes;
}

} // namespace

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
        // Past U+FFFF: U+1F480's second half, U+DC80, is also the name of the byte 0x80.
        {"a\xF0\x9F\x92\x80.tqd", QString::fromUtf16(u"a\U0001F480.tqd")},
        {"\xF0\x9F\x92\x80\x80", QString::fromUtf16(u"\U0001F480\xDC80")},
        {"\x80\xF0\x9F\x92\x80", QString::fromUtf16(u"\xDC80\U0001F480")},
        {"\xF0\x9F\x92", QString::fromUtf16(u"\xDCF0\xDC9F\xDC92")},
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

// A byte-order mark is a character of the name like any other, wherever it stands. (QStringView, not
// QString::fromUtf16, makes the texts: that one drops a mark at the start.)
TEST(NativeNamesTest, AByteOrderMarkIsKeptWhereverItStands)
{
    const struct {
        QByteArray bytes;
        QStringView text;
    } cases[] = {
        {"\xEF\xBB\xBF", u"\uFEFF"},
        {"\xEF\xBB\xBF" "bom.tqd", u"\uFEFFbom.tqd"},
        {"x\xE9\xEF\xBB\xBFy.tqd", u"x\xDCE9\uFEFFy.tqd"},
        {"\xFF\xEF\xBB\xBF", u"\xDCFF\uFEFF"},
        {"a\xEF\xBB\xBF" "b", u"a\uFEFFb"},
        {"ab\xEF\xBB\xBF", u"ab\uFEFF"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", u"\uFEFF\uFEFF"},
        {"\xEF\xBB\xBF\xE9", u"\uFEFF\xDCE9"},
        {"\xEF\xBB", u"\xDCEF\xDCBB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(decodeNativeName(c.bytes), c.text.toString());
        EXPECT_EQ(encodeNativeName(c.text), c.bytes);
    }
}

// Every character, alone and beside bytes that are not UTF-8 (a stray continuation, a cut lead, one
// never used), is its UTF-8 and back; alone, Qt's own file classes name it the same.
TEST(NativeNamesTest, EveryCharacterAloneAndBesideABrokenByteComesBack)
{
    const unsigned char brokenBytes[] = {0x80, 0xC3, 0xFF};
    Failures failures;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        const QString alone = QStringView(QChar::fromUcs4(code)).toString();
        const QByteArray bytes = alone.toUtf8();
        if (!comesBack(bytes, alone) || !isUtf8Name(alone) || QFile::encodeName(alone) != bytes)
            failures.add(bytes);
        // Made once, their broken byte changed in place: a million characters are checked.
        QByteArray before = ' ' + bytes;
        QByteArray after = bytes + ' ';
        QString textBefore = ' ' + alone;
        QString textAfter = alone + ' ';
        for (unsigned char broken : brokenBytes) {
            before.front() = after.back() = char(broken);
            textBefore.front() = textAfter.back() = escaped(broken);
            if (!comesBack(before, textBefore) || isUtf8Name(textBefore))
                failures.add(before);
            if (!comesBack(after, textAfter) || isUtf8Name(textAfter))
                failures.add(after);
        }
    }
    EXPECT_TRUE(failures.none()) << failures.report();
}

TEST(NativeNamesTest, EverySequenceOfOneOrTwoBytesComesBack)
{
    Failures failures;
    for (int first = 0; first < 256; ++first) {
        const char one[] = {char(first)};
        if (!roundTrips(QByteArrayView(one, 1)))
            failures.add(QByteArrayView(one, 1));
        for (int second = 0; second < 256; ++second) {
            const char two[] = {char(first), char(second)};
            if (!roundTrips(QByteArrayView(two, 2)))
                failures.add(QByteArrayView(two, 2));
        }
    }
    EXPECT_TRUE(failures.none()) << failures.report();
}

TEST(NativeNamesTest, EverySequenceOfThreeBytesComesBack)
{
    Failures failures;
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            for (int third = 0; third < 256; ++third) {
                const char three[] = {char(first), char(second), char(third)};
                if (!roundTrips(QByteArrayView(three, 3)))
                    failures.add(QByteArrayView(three, 3));
            }
        }
    }
    EXPECT_TRUE(failures.none()) << failures.report();
}

// A half of a surrogate pair on its own comes from no bytes, but a program may make one (a name cut
// in the middle of a character past U+FFFF). It is written as Qt's file classes write it, so that a
// name opened or looked at by either names one file.
TEST(NativeNamesTest, AHalfOfAPairOnItsOwnIsWrittenAsQtWritesIt)
{
    const QStringView names[] = {u"\xD83D", u"cut\xD83D", u"\xD83D.log", u"\xDBFF\xDBFF", u"\xDC00",
                                 u"\xDC7F.log", u"\xDFFF", u"a\U0001F480\xD83D"};
    for (const QStringView name : names) {
        SCOPED_TRACE(QByteArray(reinterpret_cast<const char*>(name.utf16()), name.size() * 2).toHex(' ').toStdString());
        EXPECT_EQ(encodeNativeName(name).toHex(' '), QFile::encodeName(name.toString()).toHex(' ')) << isUtf8Name(name);
    }
    // One file, whichever opens it.
    host::testsupport::BytesFolder files;
    const QString name = decodeNativeName(files.path("cut")) + QChar(0xD83D);
    NativeFile written(name);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.close();
    EXPECT_TRUE(QFile::exists(name));
    EXPECT_EQ(files.names(), QList<QByteArray>{"cut\xEF\xBF\xBD"});
}

TEST(NativeNamesTest, AFileIsOpenedByTheBytesOfItsName)
{
    // Not UTF-8; past U+FFFF; with a byte-order mark at the start, and after a byte that is not UTF-8.
    const QList<QByteArray> names{"caf\xE9.log", "a\xF0\x9F\x92\x80.log", "\xEF\xBB\xBF" "bom.log",
                                  "x\xE9\xEF\xBB\xBFy.log"};
    host::testsupport::BytesFolder files;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const QByteArray& bytes : names) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString name = decodeNativeName(files.path(bytes));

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
        EXPECT_EQ(files.read(bytes), QByteArray("line\r\nline\r\n"));

        NativeFile written(name);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("line\r\nline\r\n"));
        struct stat status {};
        ASSERT_EQ(::stat(files.path(bytes).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    }
    // Only the files of those bytes, not the ones Qt alone would have made of the names.
    QList<QByteArray> made = files.names();
    QList<QByteArray> expected = names;
    std::sort(made.begin(), made.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(made, expected);
}

// Folders made, resolved, listed and removed by the bytes of their names: a path of folders is made
// whole, but never through a file in the way; a removal takes a link and leaves what it leads to.
TEST(NativeNamesTest, FoldersAreMadeListedAndRemovedByTheirBytes)
{
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        host::testsupport::BytesFolder files;
        const QString top = decodeNativeName(files.path(bytes));
        ASSERT_TRUE(host::makeNativeFolderPath(top + QStringLiteral("/b/") + decodeNativeName(bytes)));
        EXPECT_TRUE(host::makeNativeFolderPath(top + QStringLiteral("/b/")));  // there already
        EXPECT_TRUE(host::isNativeFolder(top + QStringLiteral("/b/") + decodeNativeName(bytes)));
        EXPECT_EQ(host::subFolderNames(top), QStringList{QStringLiteral("b")});
        const QStringList chain = host::folderChain(top + QStringLiteral("/b"));
        ASSERT_EQ(chain.size(), top.count(u'/') + 2);
        EXPECT_EQ(chain.first(), QStringLiteral("/"));
        EXPECT_EQ(chain.mid(chain.size() - 2), (QStringList{top, top + QStringLiteral("/b")}));
        EXPECT_EQ(host::canonicalNativeName(top + QStringLiteral("/b/../b/.")), std::optional(top + QStringLiteral("/b")));
        EXPECT_EQ(host::canonicalNativeName(top + QStringLiteral("/gone")), std::nullopt);

        files.write(bytes + "/file", "12345");
        EXPECT_EQ(host::nativeFileSize(top + QStringLiteral("/file")), std::optional<qint64>(5));
        EXPECT_EQ(host::nativeFileSize(top), std::nullopt);
        EXPECT_FALSE(host::makeNativeFolderPath(top + QStringLiteral("/file/inner")));
        EXPECT_FALSE(host::makeNativeFolderPath(top + QStringLiteral("/file")));
        EXPECT_EQ(errno, ENOTDIR);

        files.makeFolder("kept");
        files.write("kept/x", "x");
        ASSERT_EQ(::symlink(files.path("kept").constData(), files.path(bytes + "/b/link").constData()), 0);
        EXPECT_TRUE(host::removeNativeFolder(top));
        EXPECT_FALSE(host::nativeNameExists(top));
        EXPECT_EQ(files.read("kept/x"), QByteArray("x"));
        EXPECT_TRUE(host::removeNativeFolder(top));  // nothing there
    }
}

TEST(NativeNamesTest, AProgramsArgumentsKeepTheirBytes)
{
    const host::testsupport::ProgramRun run = host::testsupport::runWithArgumentBytes(
        QStringLiteral(PROGRAM_START_PROBE),
        {"unattended", "/tmp/caf\xE9.log", "\xC3\xA9", "x\xFFy z", "a\xF0\x9F\x92\x80", "\xEF\xBB\xBF" "bom",
         "x\xE9\xEF\xBB\xBFy"});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.standardOutputBytes, QByteArray("offscreen|unattended /tmp/caf\xE9.log \xC3\xA9 \"x\xFFy z\" "
                                                  "a\xF0\x9F\x92\x80 \xEF\xBB\xBF" "bom x\xE9\xEF\xBB\xBFy|1\n"));
}
