/*
 * Reads a registry export text file and answers key opens and value queries from it. Each openKey
 * calls load, which re-reads and parses the file into a Contents map from case-folded key paths to
 * case-folded value names. Any parse failure empties that map and sets BadDatabase, which every
 * open then returns, and the reason is kept for lastParseError under a mutex. A Key holds a shared
 * pointer to the Contents it was opened on, so its queries keep seeing that snapshot after the
 * file changes. Queries report a string's size as its native-encoded length plus one terminator
 * byte.
 */
#include "host/Registry.h"

#include "host/Environment.h"
#include "host/NativeNames.h"

#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QStringList>

#include <sys/stat.h>

namespace host::registry {

// Which member holds the data depends on type: text for a quoted string, dword for a dword line,
// data for every hex form, and an ExpandString read from hex keeps both its bytes and the decoded
// text.
struct StoredValue {
    ValueType type = ValueType::None;
    QString text;            // String, ExpandString
    std::uint32_t dword = 0; // DWord
    QByteArray data;         // everything else, as stored
};

struct Contents {
    long status = Success;  // Success, or the code every open answers with
    QHash<QString, QHash<QString, StoredValue>> keys;  // folded key path -> folded value name -> value
};

namespace {

// The last failure reason, shared by all loads and guarded by the mutex; a later successful load
// does not clear it.
QMutex parseErrorMutex;
QString parseError;

void setParseError(const QString& text)
{
    QMutexLocker lock(&parseErrorMutex);
    parseError = text;
}

// Folding makes every lookup case-insensitive, so "Software" and "SOFTWARE" reach the same key or
// value.
QString fold(const QString& text)
{
    return text.toCaseFolded();
}

// The spelled-out root becomes the first part of every stored path; an enum value outside the
// switch gives an empty string, and the path then starts at the subkey.
QString rootName(Root root)
{
    switch (root) {
    case Root::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case Root::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case Root::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case Root::Users: return QStringLiteral("HKEY_USERS");
    case Root::CurrentConfig: return QStringLiteral("HKEY_CURRENT_CONFIG");
    }
    return {};
}

// Collapses repeated and trailing separators so that "A\\B\" and "A\B" name one key.
QString normaliseKeyPath(const QString& path)
{
    // Example: "HKEY_CURRENT_USER\\\\Software\\" splits into two parts and becomes
    // "hkey_current_user\software".
    const QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    return fold(parts.join(u'\\'));
}

bool knownRoot(const QString& keyPath)
{
    // Only the first path part is checked, upper-cased, so "hkey_users\X" passes while a short
    // form such as "HKLM" does not.
    const QString first = keyPath.section(u'\\', 0, 0).toUpper();
    static const QStringList roots = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT",
                                      "HKEY_USERS", "HKEY_CURRENT_CONFIG"};
    return roots.contains(first);
}

// Reads a quoted string starting at text[pos] == '"'; handles \\ and \" escapes.
bool readQuoted(const QString& text, qsizetype& pos, QString& out)
{
    // Any backslash takes the next character as it is, so \n gives 'n'. On success pos stands just
    // past the closing quote; a missing closing quote fails.
    if (pos >= text.size() || text[pos] != u'"')
        return false;
    ++pos;
    out.clear();
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c == u'\\') {
            if (pos + 1 >= text.size())
                return false;
            out += text[pos + 1];
            pos += 2;
            continue;
        }
        if (c == u'"') {
            ++pos;
            return true;
        }
        out += c;
        ++pos;
    }
    return false;
}

// The data must be comma-separated hex bytes of at most two digits: "01,ff" gives 0x01 0xFF, "100"
// fails, and a trailing comma leaves an empty part that fails. Blank data gives no bytes and
// succeeds.
bool parseHexBytes(const QString& text, QByteArray& out)
{
    out.clear();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    for (const QString& part : trimmed.split(u',')) {
        bool ok = false;
        const uint byte = part.trimmed().toUInt(&ok, 16);
        if (!ok || byte > 0xFF || part.trimmed().size() > 2)
            return false;
        out.append(static_cast<char>(byte));
    }
    return true;
}

QString utf16BytesToText(const QByteArray& bytes)
{
    // The bytes are read as UTF-16 in host order, an odd last byte is dropped by the halving, and
    // the text is cut at the first NUL so a stored terminator does not become part of it.
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    return text;
}

// Parses the data part of a value line (what stands after '=').
bool parseData(const QString& data, StoredValue& value)
{
    // The closing quote must end the data; anything after it makes the line fail.
    if (data.startsWith(u'"')) {
        qsizetype pos = 0;
        if (!readQuoted(data, pos, value.text) || !data.mid(pos).trimmed().isEmpty())
            return false;
        value.type = ValueType::String;
        return true;
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        // Example: "dword:0000001f" gives 31; more than eight digits are refused even when they
        // would parse.
        const QString digits = data.mid(6).trimmed();
        bool ok = false;
        value.dword = digits.toUInt(&ok, 16);
        value.type = ValueType::DWord;
        return ok && digits.size() <= 8;
    }
    if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
        const qsizetype colon = data.indexOf(u':');
        if (colon < 0)
            return false;
        const QString kind = data.left(colon).toLower();
        // A plain "hex:" is type 3. "hex(n):" reads n as hex, so "hex(b)" is 11, and the number is
        // cast to ValueType without a range check.
        std::uint32_t typeNumber = 3;
        if (kind != QLatin1String("hex")) {
            if (!kind.startsWith(QLatin1String("hex(")) || !kind.endsWith(u')'))
                return false;
            bool ok = false;
            typeNumber = kind.mid(4, kind.size() - 5).toUInt(&ok, 16);
            if (!ok)
                return false;
        }
        if (!parseHexBytes(data.mid(colon + 1), value.data))
            return false;
        value.type = static_cast<ValueType>(typeNumber);
        // Only ExpandString gets decoded text, so other hex types hold bytes alone and queryString
        // refuses them.
        if (value.type == ValueType::ExpandString)
            value.text = utf16BytesToText(value.data);
        return true;
    }
    return false;
}

// A UTF-16 byte-order mark picks little- or big-endian decoding and is dropped. Otherwise a UTF-8
// mark is dropped and the rest goes through the native-name decoding.
QString decodeFile(const QByteArray& raw)
{
    if (raw.startsWith("\xFF\xFE") || raw.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(raw.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder.decode(raw.mid(2));
    }
    // Bytes that are not UTF-8 (a Latin-1 folder name, say) are kept as the bytes of a name.
    return host::decodeNativeName(raw.startsWith("\xEF\xBB\xBF") ? QByteArrayView(raw).sliced(3) : QByteArrayView(raw));
}

// The lines of the text, ended by CR LF, LF or CR. (Not by a regular expression: its matching gives
// up on a text that holds the bytes of a name that are not UTF-8.)
QStringList physicalLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] != u'\r' && text[at] != u'\n')
            continue;
        lines.append(text.mid(start, at - start));
        // CR LF counts as one break, so it does not leave an empty line between its two
        // characters.
        if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
            ++at;
        start = at + 1;
    }
    // The text after the last break is always added, so a final newline gives one empty last line,
    // which parse skips.
    lines.append(text.mid(start));
    return lines;
}

// Joins continuation lines (a line ending in '\' after hex data goes on in the next).
QStringList logicalLines(const QString& text)
{
    QStringList lines;
    QString pending;
    for (QString line : physicalLines(text)) {
        if (!pending.isEmpty())
            line = pending + line.trimmed();
        pending.clear();
        // Only hex value lines continue. A key line, or another line that ends in '\', is kept as
        // it is. Example: "\"a\"=hex:01,\\" then "  02" join as "\"a\"=hex:01,02".
        if (line.endsWith(u'\\') && !line.startsWith(u'[') && line.contains(QLatin1String("=hex"), Qt::CaseInsensitive)) {
            pending = line.left(line.size() - 1);
            continue;
        }
        lines.append(line);
    }
    // A continuation still open at the end of the text is kept as the last line.
    if (!pending.isEmpty())
        lines.append(pending);
    return lines;
}

std::shared_ptr<Contents> parse(const QString& fileName, const QString& text)
{
    auto contents = std::make_shared<Contents>();
    const QStringList lines = logicalLines(text);
    // Records "file, line N: reason", drops every key read so far and sets BadDatabase, so a
    // partly read file answers no open. N counts logical lines, so after joined continuations it
    // can run behind the file's own count.
    auto fail = [&](int lineNumber, const QString& why) {
        setParseError(QStringLiteral("%1, line %2: %3").arg(fileName).arg(lineNumber).arg(why));
        contents->keys.clear();
        contents->status = BadDatabase;
        return contents;
    };

    qsizetype first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty())
        ++first;
    if (first >= lines.size())
        return contents;  // an empty file is an empty registry
    const QString header = lines[first].trimmed();
    // Both header forms are accepted, and the lines after them are read by the same rules.
    if (header != QLatin1String("Windows Registry Editor Version 5.00") && header != QLatin1String("REGEDIT4"))
        return fail(int(first) + 1, QStringLiteral("not a registry export (no header line)"));

    // Points at the value map of the last key line inside contents->keys. Each key line resets it
    // before keys is changed again, so it never outlives an insertion or removal there.
    QHash<QString, StoredValue>* current = nullptr;
    for (qsizetype i = first + 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const int lineNumber = int(i) + 1;
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return fail(lineNumber, QStringLiteral("key line without ']'"));
            QString path = line.mid(1, line.size() - 2);
            // Only the exact path named is removed; keys listed below it stay, and the root is not
            // checked.
            if (path.startsWith(u'-')) {  // a removed key is simply not there
                contents->keys.remove(normaliseKeyPath(path.mid(1)));
                current = nullptr;
                continue;
            }
            if (!knownRoot(path))
                return fail(lineNumber, QStringLiteral("unknown root key in \"%1\"").arg(path));
            // A key named twice reuses its map, so values from both sections merge and later ones
            // win.
            current = &contents->keys[normaliseKeyPath(path)];
            continue;
        }
        if (!current)
            return fail(lineNumber, QStringLiteral("value outside of a key"));
        QString name;
        qsizetype pos = 0;
        // '@' is the key's default value, stored under the empty name.
        if (line.startsWith(u'@')) {
            pos = 1;
        } else if (!readQuoted(line, pos, name)) {
            return fail(lineNumber, QStringLiteral("value name not quoted"));
        }
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        if (pos >= line.size() || line[pos] != u'=')
            return fail(lineNumber, QStringLiteral("'=' missing after the value name"));
        const QString data = line.mid(pos + 1).trimmed();
        // "name"=- deletes an earlier value of that name.
        if (data == QLatin1String("-")) {
            current->remove(fold(name));
            continue;
        }
        StoredValue value;
        if (!parseData(data, value))
            return fail(lineNumber, QStringLiteral("value \"%1\" has data that cannot be read").arg(name));
        // Insert replaces an earlier value whose name folds the same.
        current->insert(fold(name), value);
    }
    return contents;
}

// A path that stat cannot reach for any reason counts as no file, and gives an empty registry with
// Success, where every open then answers FileNotFound. A file that exists but will not open gives
// AccessDenied and records why.
std::shared_ptr<const Contents> load()
{
    const QString path = registryFilePath();
    struct stat status {};
    if (::stat(host::encodeNativeName(path).constData(), &status) != 0)
        return std::make_shared<Contents>();
    host::NativeFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        auto contents = std::make_shared<Contents>();
        contents->status = AccessDenied;
        setParseError(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return contents;
    }
    return parse(path, decodeFile(file.readAll()));
}

// The path must already be normalised, as Key::path_ is. The pointer stays valid only while the
// Contents is held.
const StoredValue* findValue(const Contents& contents, const QString& path, const QString& name)
{
    const auto keyIt = contents.keys.constFind(path);
    if (keyIt == contents.keys.constEnd())
        return nullptr;
    const auto valueIt = keyIt->constFind(fold(name));
    return valueIt == keyIt->constEnd() ? nullptr : &*valueIt;
}

// Example: "abc" gives 4, its three native-encoded bytes plus a terminator. A DWord is always 4,
// and any other type gives its byte count.
std::uint32_t ansiSize(const StoredValue& value)
{
    switch (value.type) {
    case ValueType::String:
    case ValueType::ExpandString:
        return std::uint32_t(host::encodeNativeName(value.text).size() + 1);
    case ValueType::DWord:
        return 4;
    default:
        return std::uint32_t(value.data.size());
    }
}

} // namespace

QString registryFilePath()
{
    // An unset or empty environment variable falls back to the fixed path.
    const QString fromEnvironment = host::environmentName("QUORVYX_REGISTRY");
    return fromEnvironment.isEmpty() ? QStringLiteral("/etc/quorvyx/registry.reg") : fromEnvironment;
}

QString lastParseError()
{
    QMutexLocker lock(&parseErrorMutex);
    return parseError;
}

// Only this Key's share of the snapshot is released; other Keys opened from the same load keep
// theirs.
void Key::close()
{
    contents_.reset();
    path_.clear();
}

long openKey(Root root, const QString& subKey, Key& key)
{
    auto contents = load();
    if (contents->status != Success)
        return contents->status;
    // Example: CurrentUser with "Software\\App" becomes "hkey_current_user\software\app".
    const QString path = normaliseKeyPath(rootName(root) + u'\\' + subKey);
    // A key exists when it is listed or when a listed key lies below it.
    bool exists = contents->keys.contains(path);
    // A linear scan over all keys. The prefix ends in '\', so a listed "...\ab" does not make
    // "...\a" exist, while a listed "...\a\b" does.
    if (!exists) {
        const QString prefix = path + u'\\';
        for (auto it = contents->keys.constBegin(); it != contents->keys.constEnd() && !exists; ++it)
            exists = it.key().startsWith(prefix);
    }
    if (!exists)
        return FileNotFound;
    key.contents_ = std::move(contents);
    key.path_ = path;
    return Success;
}

long queryValue(const Key& key, const QString& name, ValueType& type, std::uint32_t& size)
{
    if (!key.isOpen())
        return 6;  // invalid handle
    const StoredValue* value = findValue(*key.contents_, key.path_, name);
    if (!value)
        return FileNotFound;
    type = value->type;
    // The size counts the terminator the way ansiSize does, the same figure queryString checks a
    // buffer against.
    size = ansiSize(*value);
    return Success;
}

long queryString(const Key& key, const QString& name, QString& text, std::uint32_t bufferSize)
{
    if (!key.isOpen())
        return 6;
    const StoredValue* value = findValue(*key.contents_, key.path_, name);
    if (!value)
        return FileNotFound;
    if (value->type != ValueType::String && value->type != ValueType::ExpandString)
        return 13;  // the data is invalid for this call
    // Example: "abc" needs a bufferSize of 4, and 3 gives MoreData with text left unchanged.
    if (bufferSize < ansiSize(*value))
        return MoreData;
    text = value->text;
    return Success;
}

long queryDWord(const Key& key, const QString& name, std::uint32_t& result)
{
    if (!key.isOpen())
        return 6;
    const StoredValue* value = findValue(*key.contents_, key.path_, name);
    if (!value)
        return FileNotFound;
    // Only a value read from a dword line carries a dword.
    if (value->type != ValueType::DWord)
        return 13;
    result = value->dword;
    return Success;
}

} // namespace host::registry
