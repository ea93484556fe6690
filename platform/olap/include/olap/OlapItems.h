#pragma once

#include "olap/OlapObject.h"

#include <QString>

namespace olap {

class OlapStore;

class OlapMeasure : public OlapObject {
public:
    static constexpr const char* ViewName = "OlapMeasure";

    virtual QString Description() const = 0;
    virtual int AggregateFunction() const = 0;
    virtual QString DisplayFormat() const = 0;
    virtual QString SourceColumn() const = 0;
    virtual bool IsInternal() const = 0;
};

class OlapCubeMeasure : public OlapMeasure {
public:
    static constexpr const char* ViewName = "OlapCubeMeasure";
};

// A command of a cube; a calculated member is a command of type 1.
class OlapCommand : public OlapObject {
public:
    static constexpr const char* ViewName = "OlapCommand";

    virtual int CommandType() const = 0;
    virtual QString Statement() const = 0;
    virtual int SolveOrder() const = 0;
    // The cube that holds the command.
    virtual std::shared_ptr<OlapStore> Parent() const = 0;
};

class OlapRole : public OlapObject {
public:
    static constexpr const char* ViewName = "OlapRole";

    virtual QString Description() const = 0;
    // User and group names separated by ";".
    virtual QString UserList() const = 0;
    // The permission stored under key (matched without regard to case); empty when none is.
    virtual QString Permissions(const QString& key) const = 0;
};

class OlapDataSource : public OlapObject {
public:
    static constexpr const char* ViewName = "OlapDataSource";

    virtual QString Description() const = 0;
    virtual QString ConnectionString() const = 0;
};

} // namespace olap
