#pragma once

#include "olap/OlapCustomProperties.h"
#include "olap/OlapError.h"
#include "olap/OlapObjectList.h"

#include <QDateTime>
#include <vector>

namespace olap {

class OlapCommand;
class OlapDataSource;
class OlapDimension;
class OlapMeasure;
class OlapRole;

// Class types of the stores (OlapStore::ClassType). The server itself is 1.
inline constexpr int ClassTypeServer = 1;
inline constexpr int ClassTypeDatabase = 2;
inline constexpr int ClassTypeCube = 3;
inline constexpr int ClassTypePartition = 4;
inline constexpr int ClassTypeAggregation = 5;

// Processing types of Process: 0 lets the server decide, 1 processes fully. Both rebuild the
// object completely in this server.
inline constexpr int ProcessDefault = 0;
inline constexpr int ProcessFull = 1;

// The generic view of databases, cubes (regular and virtual), partitions and aggregations.
// A member that the kind of store does not have raises NotSupported.
class OlapStore : public OlapObject {
public:
    static constexpr const char* ViewName = "OlapStore";

    virtual int ClassType() const = 0;
    virtual QString Description() const;
    virtual int SubType() const;
    virtual bool IsTemporary() const;
    virtual std::shared_ptr<OlapStore> Parent() const;
    // Databases: their cubes; regular cubes: their partitions; virtual cubes: their source cubes;
    // partitions: their aggregations.
    virtual OlapObjectList<OlapStore> ChildStores() const;
    virtual OlapObjectList<OlapDimension> Dimensions() const;
    virtual OlapObjectList<OlapMeasure> Measures() const;
    virtual OlapObjectList<OlapCommand> Commands() const;
    virtual OlapObjectList<OlapRole> Roles() const;
    virtual OlapObjectList<OlapDataSource> DataSources() const;
    virtual QString AggregationPrefix() const;
    virtual QString FromClause() const;
    virtual QString JoinClause() const;
    virtual int OlapMode() const;
    virtual double EstimatedRows() const;
    // In bytes.
    virtual double EstimatedSize() const;
    // 0 when never processed. Read afresh from the repository, so processing done by another
    // program shows.
    virtual int ProcessState() const;
    // Local time; null when never processed.
    virtual QDateTime LastProcessed() const;
    // Returns when done; writes the new state into the repository.
    virtual void Process(int processType);
};

class OlapDatabase : public OlapStore {
public:
    static constexpr const char* ViewName = "OlapDatabase";

    // What went wrong in the upkeep of the database's repository files without failing the
    // processing that met it (its journal of states could not be compacted), each fault once a
    // connection; the call hands them over, so that the program can tell the user.
    virtual std::vector<OlapError> takeWarnings() = 0;
};

class OlapCube : public OlapStore {
public:
    static constexpr const char* ViewName = "OlapCube";

    virtual QString DataSourceName() const = 0;
    virtual QString FactTable() const = 0;
    virtual OlapCustomProperties CustomProperties() const = 0;
};

class OlapPartition : public OlapStore {
public:
    static constexpr const char* ViewName = "OlapPartition";

    virtual QString DataSourceName() const = 0;
    virtual QString FactTable() const = 0;
    virtual bool IsReadWrite() const = 0;
};

} // namespace olap
