/*
 * Tests the registry functions that read keys and values from a registry export file named by an
 * environment variable. A fixture writes that file into a temporary folder, and each lookup goes
 * openKey, then queryValue for type and size, then queryString or queryDWord for the data. Results
 * are compared against the codes Success, FileNotFound, MoreData and BadDatabase. The last tests
 * read a UTF-16 file with a byte order mark and a UTF-8 file whose key and value names hold bytes
 * that are not UTF-8.
 */
#include "BytesFolder.h"
#include "NameKinds.h"

#include "host/NativeNames.h"
#include "host/Registry.h"
#include "host/SystemError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace host::registry;

namespace {

// The sample holds one value of each form the reader is checked on. These are a plain string,
// escaped backslashes and quotes, an empty string, a dword, a hex(2) expandable string, a hex
// binary value continued onto a second line by a trailing backslash, and the @ default value.
const char* const sample = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Quor\QuorVYX\Version Info]
"Current Version"="1.2"

[HKEY_LOCAL_MACHINE\SOFTWARE\Quor\QuorVYX\1.2\Install Info]
"VYX_utils_path"="C:\\Program Files\\Quor\\QuorVYX\\Utils"
"Quoted"="say \"hi\""
"Empty"=""
"Count"=dword:0000002a
"Expanded"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,00,00
"Bytes"=hex:01,02,\
  03
@="default"
)";

class RegistryTest : public ::testing::Test {
protected:
    // Replaces the file on every call and points the variable at it again, so one test can try
    // several contents in turn. A failing ASSERT_TRUE here returns only from this helper, not from
    // the test.
    void write(const QByteArray& content)
    {
        QFile file(dir.filePath("registry.reg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        qputenv("QUORVYX_REGISTRY", dir.filePath("registry.reg").toLocal8Bit());
    }
    // The variable names a file inside this fixture's temporary folder, which is deleted with the
    // fixture, so it is cleared before the next test runs.
    void TearDown() override { qunsetenv("QUORVYX_REGISTRY"); }

    // Reads a text value the way the programs do: ask for type and size, then read.
    QString readText(const QString& subKey, const QString& name, long* failure = nullptr)
    {
        // The code of the first failing step is kept and the later steps are skipped, so a missing
        // key reports openKey's code. The text stays empty whenever queryString is not reached.
        Key key;
        long code = openKey(Root::LocalMachine, subKey, key);
        ValueType type = ValueType::None;
        std::uint32_t size = 0;
        QString text;
        if (code == Success)
            code = queryValue(key, name, type, size);
        if (code == Success)
            code = queryString(key, name, text, size);
        if (failure)
            *failure = code;
        return text;
    }

    QTemporaryDir dir;
};

TEST_F(RegistryTest, ReadsTypedValuesWithoutRegardToCase)
{
    write(sample);
    const QString info = QStringLiteral("SOFTWARE\\Quor\\QuorVYX\\1.2\\Install Info");
    // Both the key path and the value name are given in letter cases other than the file's, and
    // they still match.
    EXPECT_EQ(readText("software\\quor\\quorvyx\\VERSION INFO", "current version"), "1.2");
    EXPECT_EQ(readText(info, "VYX_Utils_path"), "C:\\Program Files\\Quor\\QuorVYX\\Utils");
    EXPECT_EQ(readText(info, "Quoted"), "say \"hi\"");
    // An empty value name reads the value written as @.
    EXPECT_EQ(readText(info, ""), "default");

    Key key;
    ASSERT_EQ(openKey(Root::LocalMachine, info, key), Success);
    ValueType type{};
    std::uint32_t size = 0;
    // String sizes count characters plus one terminator: the utils path has 35 characters and
    // gives 36, and the empty string gives 1. The dword is 4 bytes, and the binary value is 3
    // bytes, its third on the continued line.
    struct Case {
        const char* name;
        ValueType type;
        std::uint32_t size;
    } cases[] = {
        {"VYX_utils_path", ValueType::String, 36},
        {"Empty", ValueType::String, 1},
        {"Count", ValueType::DWord, 4},
        {"Expanded", ValueType::ExpandString, 7},
        {"Bytes", ValueType::Binary, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(queryValue(key, c.name, type, size), Success);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, c.size);
    }
    std::uint32_t count = 0;
    // The name matches without regard to case here too, and dword 0000002a reads as 42.
    EXPECT_EQ(queryDWord(key, "count", count), Success);
    EXPECT_EQ(count, 42u);
}

TEST_F(RegistryTest, MissingKeysValuesAndFile)
{
    long code = Success;
    // Points the variable at a file that was never written; a missing file reports FileNotFound,
    // just as a missing key does.
    qputenv("QUORVYX_REGISTRY", dir.filePath("absent.reg").toLocal8Bit());
    EXPECT_EQ(readText("SOFTWARE\\Quor", "x", &code), "");
    EXPECT_EQ(code, FileNotFound);

    write(sample);
    // A missing key and a missing value in an existing key both report FileNotFound.
    readText("SOFTWARE\\Quor\\Nothing", "x", &code);
    EXPECT_EQ(code, FileNotFound);
    readText("SOFTWARE\\Quor\\QuorVYX\\Version Info", "Other", &code);
    EXPECT_EQ(code, FileNotFound);
    // A parent of a listed key exists even when it is not listed itself.
    Key key;
    EXPECT_EQ(openKey(Root::LocalMachine, "SOFTWARE\\Quor", key), Success);
    // Keys exist only under the root they are listed under, and the file lists none under the
    // current user.
    EXPECT_EQ(openKey(Root::CurrentUser, "SOFTWARE\\Quor", key), FileNotFound);
}

TEST_F(RegistryTest, SmallBufferAsksForMore)
{
    write(sample);
    Key key;
    ASSERT_EQ(openKey(Root::LocalMachine, "SOFTWARE\\Quor\\QuorVYX\\Version Info", key), Success);
    QString text;
    // "1.2" needs 3 characters and a terminator. A size of 3 reports MoreData and leaves the text
    // as it was; a size of 4 succeeds.
    EXPECT_EQ(queryString(key, "Current Version", text, 3), MoreData);
    EXPECT_EQ(text, "");
    EXPECT_EQ(queryString(key, "Current Version", text, 4), Success);
    EXPECT_EQ(text, "1.2");
}

TEST_F(RegistryTest, MalformedFilesAreUnreadable)
{
    // Each content has one fault: no header line, a value before any key, an unclosed key bracket,
    // an unknown root, a dword that is not hex, or an unterminated string.
    const QByteArray cases[] = {
        "no header here\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n",
        "Windows Registry Editor Version 5.00\r\n\"orphan\"=\"value\"\r\n",
        "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\r\n",
        "Windows Registry Editor Version 5.00\r\n[HKEY_NOWHERE\\SOFTWARE]\r\n",
        "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n\"a\"=dword:xyz\r\n",
        "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n\"a\"=\"unterminated\r\n",
    };
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toStdString());
        write(content);
        Key key;
        // Opening a key reports BadDatabase for each of them and leaves a description in
        // lastParseError.
        EXPECT_EQ(openKey(Root::LocalMachine, "SOFTWARE", key), BadDatabase);
        EXPECT_FALSE(lastParseError().isEmpty());
    }
    // systemErrorText gives the system's message for a known code and an empty string for one it
    // does not know.
    EXPECT_EQ(host::systemErrorText(BadDatabase), "The configuration registry database is corrupt.");
    EXPECT_EQ(host::systemErrorText(2), "The system cannot find the file specified.");
    EXPECT_EQ(host::systemErrorText(987654), "");
}

TEST_F(RegistryTest, ReadsUtf16FilesAsTheEditorWritesThem)
{
    // Uses CRLF line ends and a non-ASCII letter, as the registry editor writes its UTF-16 files.
    const QString text = QString::fromUtf8(sample).replace("\n", "\r\n").replace("1.2\"", "1.2 é\"");
    // FF FE is the byte order mark of little-endian UTF-16; the text's code units follow it.
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    write(utf16);
    EXPECT_EQ(readText("SOFTWARE\\Quor\\QuorVYX\\Version Info", "Current Version"), "1.2 é");
}

// A registry file in UTF-8 that holds a name in other bytes (a Latin-1 folder, say) keeps those bytes
// as the name's, and a registry file is found by the bytes of its own name.
TEST_F(RegistryTest, ANameInAUtf8FileKeepsItsBytes)
{
    // Each kind of name from nameKinds is used three times: as the file's name, in a key and in a
    // value.
    host::testsupport::BytesFolder files;
    for (const auto& [kind, bytes] : host::testsupport::nameKinds()) {
        SCOPED_TRACE(kind);
        const QByteArray file = host::testsupport::fittedName(bytes, ".reg");
        // The file opens with the UTF-8 byte order mark, and the name's bytes are pasted in raw,
        // whatever their encoding.
        files.write(file, "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                          "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quor\\" + bytes + "]\r\n"
                          "\"Folder\"=\"/opt/" + bytes + "\"\r\n");
        qputenv("QUORVYX_REGISTRY", files.path(file));
        // Encoding the decoded file path gives back the exact bytes set in the variable, so the
        // file is found even when its name is not UTF-8.
        EXPECT_EQ(host::encodeNativeName(registryFilePath()), files.path(file));

        Key key;
        ASSERT_EQ(openKey(Root::LocalMachine, "SOFTWARE\\Quor\\" + host::decodeNativeName(bytes), key), Success)
            << lastParseError().toStdString();
        ValueType type = ValueType::None;
        std::uint32_t size = 0;
        ASSERT_EQ(queryValue(key, "Folder", type, size), Success);
        // The size counts bytes here: 5 for the leading folder part, each byte of the name, and
        // one terminator.
        EXPECT_EQ(size, std::uint32_t(5 + bytes.size() + 1));
        QString text;
        ASSERT_EQ(queryString(key, "Folder", text, size), Success);
        // Compared as hex so that a failure shows which bytes changed.
        EXPECT_EQ(host::encodeNativeName(text).toHex(' ').toStdString(), ("/opt/" + bytes).toHex(' ').toStdString());
    }
}

} // namespace
