#pragma once

#include "host/Error.h"

#include <cstdint>

namespace olap {

// Every failure of the OLAP object library. The numbers follow the convention of object
// libraries (a fixed high base plus a small code) so that they never collide with the numbers
// of the platform layer; README.md lists them with their texts.
enum class ErrorCode : std::uint32_t {
    NoServerName = 0x80040001,      // Connect without a name
    InvalidServerName = 0x80040002, // a name that cannot be a folder of the repository root
    UnknownServer = 0x80040003,     // no repository folder for that name
    NotConnected = 0x80040004,      // a member of the server used before a successful Connect
    DocumentUnreadable = 0x80040005,
    DocumentMalformed = 0x80040006,
    DuplicateDatabase = 0x80040007, // two documents of one server hold databases of one name
    ItemNotFound = 0x80040008,      // Item by name of an absent name
    ItemOutOfRange = 0x80040009,    // Item by a position outside 1..Count
    WrongKind = 0x8004000A,         // a checked conversion to a view the object does not offer
    NotSupported = 0x8004000B,      // a member that this kind of object does not have
    NoObject = 0x8004000C,          // an object reference that refers to nothing
    InvalidArgument = 0x8004000D,   // a processing type the server does not know
    ProcessRefused = 0x8004000E,    // processing in the wrong order, or of the wrong object
    ProcessFailed = 0x8004000F,     // processing that the object's repository entry makes fail
    RepositoryWriteFailed = 0x80040010,
    ObjectGone = 0x80040011,        // the object was removed from the document by someone else
};

class OlapError : public host::Error {
public:
    OlapError(ErrorCode code, QString description, QString source);

    ErrorCode code() const noexcept { return static_cast<ErrorCode>(number()); }
};

} // namespace olap
