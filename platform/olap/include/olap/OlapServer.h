#pragma once

#include "olap/OlapObjectList.h"
#include "olap/OlapStore.h"

#include <QString>
#include <memory>
#include <vector>

namespace olap {

namespace detail {
class DatabaseDocument;
}

// The only object created directly; all others are reached from it. A server is a folder of the
// repository root (the environment variable QUORVYX_OLAP_ROOT) holding one JSON document per
// database; Connect reads and checks them all.
class OlapServer {
public:
    OlapServer();
    ~OlapServer();
    OlapServer(const OlapServer&) = delete;
    OlapServer& operator=(const OlapServer&) = delete;

    // Raises when the name is empty or unknown, or a document cannot be read or is malformed;
    // the server object is then not connected.
    void Connect(const QString& name);
    // The name given to the last successful Connect; empty before.
    QString Name() const;
    int ClassType() const { return ClassTypeServer; }
    // The databases, ordered by the names of their document files.
    OlapObjectList<OlapStore> ChildStores() const;

    // $QUORVYX_OLAP_ROOT, or quorvyx/olap below the user's data folder when it is not set.
    static QString repositoryRoot();

private:
    friend class StatesPass;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A pass that reads the processing states of many objects (a report reading every cube): while it
// lives, ProcessState() and LastProcessed() of the server's objects look at the repository once per
// database, at the first question about it, and give what was read then; processing by another
// program shows at the next pass. Processing by this program shows at once all the same. Passes may
// be nested; when the last one ends, every question looks at the repository again.
class StatesPass {
public:
    explicit StatesPass(const OlapServer& server);
    ~StatesPass();
    StatesPass(const StatesPass&) = delete;
    StatesPass& operator=(const StatesPass&) = delete;

private:
    std::vector<std::shared_ptr<detail::DatabaseDocument>> databases_;
};

} // namespace olap
