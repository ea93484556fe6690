#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

// Read-only access to the machine's registry, kept on Linux as a file in the registry editor's
// export format. The calls answer with the system codes the programs were written against
// (0 success, 2 not found, 234 more data, 1009 unreadable registry) so that their own error
// handling stays as it is.
namespace host::registry {

enum class Root { LocalMachine, CurrentUser, ClassesRoot, Users, CurrentConfig };

enum class ValueType : std::uint32_t {
    None = 0,
    String = 1,        // REG_SZ
    ExpandString = 2,  // REG_EXPAND_SZ
    Binary = 3,        // REG_BINARY
    DWord = 4,         // REG_DWORD
    MultiString = 7,   // REG_MULTI_SZ
    QWord = 11,        // REG_QWORD
};

inline constexpr long Success = 0;
inline constexpr long FileNotFound = 2;
inline constexpr long AccessDenied = 5;
inline constexpr long MoreData = 234;
inline constexpr long BadDatabase = 1009;

// Where the registry file lies: QUORVYX_REGISTRY, else /etc/quorvyx/registry.reg.
QString registryFilePath();

struct Contents;

// An open key. Default-constructed it is closed.
class Key {
public:
    bool isOpen() const { return contents_ != nullptr; }
    void close();

private:
    friend long openKey(Root, const QString&, Key&);
    friend long queryValue(const Key&, const QString&, ValueType&, std::uint32_t&);
    friend long queryString(const Key&, const QString&, QString&, std::uint32_t);
    friend long queryDWord(const Key&, const QString&, std::uint32_t&);
    std::shared_ptr<const Contents> contents_;
    QString path_;  // folded for comparison
};

// Opens a sub-key of a root for reading. A missing file is an empty registry (code 2 for every
// key); a file that cannot be read or parsed gives 5 or 1009.
long openKey(Root root, const QString& subKey, Key& key);

// Type and size of a value, asked with an empty buffer. The size counts bytes as the ANSI call
// reports them: a text's characters plus its terminating zero.
long queryValue(const Key& key, const QString& name, ValueType& type, std::uint32_t& size);

// Reads a text value (plain or expandable) into a buffer of `bufferSize` bytes, zero included.
// A buffer too small gives 234 and no text.
long queryString(const Key& key, const QString& name, QString& text, std::uint32_t bufferSize);

long queryDWord(const Key& key, const QString& name, std::uint32_t& value);

// The reason the last registry file could not be parsed (file and line), for diagnostics.
QString lastParseError();

} // namespace host::registry
