#pragma once

// The entry into the metadata reports. The console makes one and calls StartReport:
//
//     cubereports::MetaSelMain reports;
//     reports.StartReport();
//
// StartReport opens the start window modally and returns when the user has left it. Everything runs
// on the caller's window thread. Errors that escape it are host::Error (or derived from it).
namespace cubereports {

class MetaSelMain {
public:
    void StartReport();
};

} // namespace cubereports
