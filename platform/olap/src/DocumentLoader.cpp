/*
 * Turns a parsed JSON database document into the object graph of a DatabaseDocument, checking each
 * value as it is taken and reporting a bad one through the reader with the JSON pointer of that
 * value. Loader walks the root in a fixed order: data sources, then roles, then shared dimensions,
 * then cubes in two passes (all regular cubes, then all virtual ones). Every lookup by name has
 * what it needs already read. The document makes and owns every node, so the graph holds plain
 * pointers. Each object that can be processed registers its ProcessInfo with the document under a
 * key from dimensionKey, cubeKey or partitionKey, by which the journal of states finds it.
 * loadDocument strings parsing, building and the first reading of the journal together;
 * currentReading uses parseDocument and buildDocument for later readings.
 */
#include "DocumentLoader.h"

#include "Nodes.h"
#include "RepositoryFiles.h"

#include <QSet>
#include <algorithm>
#include <limits>

namespace olap::detail {

namespace {

// Bounds handed to ObjectReader::integer; the 16-bit pair limits columnSize and columnType to
// -32768..32767.
constexpr int IntMin = std::numeric_limits<int>::min();
constexpr int IntMax = std::numeric_limits<int>::max();
constexpr int Int16Min = std::numeric_limits<std::int16_t>::min();
constexpr int Int16Max = std::numeric_limits<std::int16_t>::max();

// Names of one list, unique without regard to case, as every lookup by name ignores case.
class NameSet {
public:
    // word_ names the kind of object in the failure message, e.g. "another measure is already
    // named 'Sales'".
    explicit NameSet(QString word) : word_(std::move(word)) {}
    void add(const QString& name, const ObjectReader& object)
    {
        // The case-folded form is what is kept, so "Sales" followed by "SALES" fails on the
        // second, at its "name" member.
        if (!names_.contains(name.toCaseFolded())) {
            names_.insert(name.toCaseFolded());
            return;
        }
        object.fail(QStringLiteral("another %1 is already named '%2' (names are compared without regard to case)")
                        .arg(word_, name),
                    "name");
    }

private:
    QString word_;
    QSet<QString> names_;
};

// Objects of a long list by their case-folded names: references by name are resolved without
// walking the list. The first object of a name is kept (the lists' names are unique anyway).
template <class T>
class NameLookup {
public:
    // A later object whose name folds to the same key is ignored rather than replacing the first.
    void add(const QString& name, T* object)
    {
        const QString key = name.toCaseFolded();
        if (!byName_.contains(key))
            byName_.insert(key, object);
    }
    // An unknown name gives a null pointer (QHash::value's default), which the callers turn into a
    // failure.
    T* find(const QString& name) const { return byName_.value(name.toCaseFolded()); }

private:
    QHash<QString, T*> byName_;
};

// A linear, case-insensitive search that returns the first match; used on the short lists of a
// cube or partition and on the data sources.
template <class T>
T* findByName(const std::vector<T*>& items, const QString& name)
{
    for (T* item : items)
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

// Holds the state of one load: the document being filled, the database node, and the indexes by
// name that later parts of the document are resolved against.
class Loader {
public:
    Loader(DocumentReader& reader, DatabaseDocument& doc) : r_(reader), doc_(doc) {}

    void load(const Json& root);

private:
    // Calls read(object, scope) for every object of the list under key.
    template <class Read>
    void forEach(ObjectReader& parent, const char* key, const QString& word, Read&& read)
    {
        // A missing list is the same as an empty one; no callback runs.
        const Json* list = parent.array(key);
        if (!list)
            return;
        for (std::size_t i = 0; i < list->size(); ++i) {
            // The scope numbers objects from 1, so messages speak of the first, second… object
            // until nameOf replaces the number by a name.
            DocumentReader::Scope scope(r_, word, qsizetype(i + 1));
            ObjectReader object(r_, (*list)[i], parent.pointerOf(key, i));
            read(object, scope);
            // Each element is finished only after its callback has read it.
            object.finish();
        }
    }
    QString nameOf(ObjectReader& object, DocumentReader::Scope& scope, const QString& word, NameSet& names)
    {
        const QString name = object.name();
        // The scope is renamed before the name is added, so a duplicate name is reported under the
        // object's name rather than its position.
        scope.rename(word, name);
        names.add(name, object);
        return name;
    }

    // An empty or missing text means "no data source" and gives null; a name that matches no data
    // source of the database fails at that key.
    DataSourceNode* dataSourceNamed(ObjectReader& object, const char* key);
    // Registers `info` with the document; mayFail decides whether a "processError" text is read or
    // the error stays empty.
    void readProcessInfo(ObjectReader& object, ProcessInfo& info, QString key, bool mayFail);
    void readCustomProperties(ObjectReader& object, std::vector<CustomPropertyNode*>& properties);
    RoleNode* readRole(ObjectReader& object, DocumentReader::Scope& scope, NameSet& names);
    void readLevels(ObjectReader& object, DimensionData& dimension);
    DimensionData* readDimension(ObjectReader& object, DocumentReader::Scope& scope, CubeNode* owner);
    void addDatabaseDimension(DimensionData* data, const ObjectReader& object);
    void readCubeCommon(ObjectReader& object, CubeNode& cube);
    void readRegularCube(ObjectReader& object, CubeNode& cube);
    void readVirtualCube(ObjectReader& object, CubeNode& cube);
    void readCubeDimension(ObjectReader& object, DocumentReader::Scope& scope, CubeNode& cube, NameSet& names);
    void readPartition(ObjectReader& object, DocumentReader::Scope& scope, CubeNode& cube, NameSet& names);

    // r_ carries the scope and the failure reporting; doc_ makes and owns the nodes.
    DocumentReader& r_;
    DatabaseDocument& doc_;
    DatabaseNode* db_ = nullptr;
    // Shared and private dimensions share one namespace; a private one enters under its full
    // "cube^name" form.
    NameSet databaseDimensionNames_{QStringLiteral("dimension")};
    NameLookup<DimensionData> databaseDimensions_;  // shared and private
    // Filled in the first pass over the cubes, so readVirtualCube can find a source cube that
    // stands later in the list.
    NameLookup<CubeNode> cubes_;
};

DataSourceNode* Loader::dataSourceNamed(ObjectReader& object, const char* key)
{
    const QString name = object.text(key);
    // Private dimensions rely on this null to fall back to their cube's data source.
    if (name.isEmpty())
        return nullptr;
    if (DataSourceNode* found = findByName(db_->dataSources, name))
        return found;
    // Nothing is returned after this call; fail ends the load, as at every other check in this
    // file.
    object.fail(QStringLiteral("the data source '%1' is not a data source of the database").arg(name), key);
}

void Loader::readProcessInfo(ObjectReader& object, ProcessInfo& info, QString key, bool mayFail)
{
    // The key must match the one the journal records use, so the same key functions are used here
    // and by callers outside.
    info.key = std::move(key);
    // Negative states are refused; 0 is the state of an object never processed.
    info.state = object.integer("processState", 0, IntMax);
    info.lastProcessed = object.dateTime("lastProcessed");
    if (mayFail)
        info.error = object.text("processError");
    // The pointer stays valid: dimensions live in a deque, which does not move its elements when
    // one is added, and other nodes are held by unique_ptr.
    doc_.addProcessable(&info);
}

void Loader::readCustomProperties(ObjectReader& object, std::vector<CustomPropertyNode*>& properties)
{
    const Json* map = object.object("customProperties");
    if (!map)
        return;
    QSet<QString> seen;
    for (auto it = map->begin(); it != map->end(); ++it) {
        const QString name = QString::fromStdString(it.key());
        const std::string pointer = object.pointerOf("customProperties") + "/" + it.key();
        // Two keys of the JSON object that differ only in case, such as "Color" and "color", fail
        // here.
        if (!isValidName(name) || seen.contains(name.toCaseFolded()))
            r_.fail(QStringLiteral("the custom property '%1' is named twice or has no usable name").arg(name), pointer);
        seen.insert(name.toCaseFolded());
        auto* property = doc_.make<CustomPropertyNode>();
        property->name = name;
        const Json& value = it.value();
        // Text, true or false, and numbers are accepted; null, arrays and objects fail.
        if (value.is_string())
            property->value = QString::fromStdString(value.get<std::string>());
        else if (value.is_boolean())
            property->value = value.get<bool>();
        else if (value.is_number_integer() && !value.is_number_unsigned())
            property->value = static_cast<qlonglong>(value.get<std::int64_t>());
        else if (value.is_number())
            property->value = value.get<double>();
        else
            r_.fail(QStringLiteral("a custom property must be a text, a number or true or false, not %1")
                        .arg(jsonTypeText(value)),
                    pointer);
        properties.push_back(property);
    }
}

RoleNode* Loader::readRole(ObjectReader& object, DocumentReader::Scope& scope, NameSet& names)
{
    auto* role = doc_.make<RoleNode>();
    role->name = nameOf(object, scope, QStringLiteral("role"), names);
    role->description = object.text("description");
    role->userList = object.text("userList");
    if (const Json* permissions = object.object("permissions")) {
        for (auto it = permissions->begin(); it != permissions->end(); ++it) {
            // Every permission value must be a JSON text; the key becomes the first part of the
            // pair and the value the second.
            if (!it.value().is_string())
                r_.fail(QStringLiteral("a permission must be a text, not %1").arg(jsonTypeText(it.value())),
                        object.pointerOf("permissions") + "/" + it.key());
            role->permissions.append({QString::fromStdString(it.key()),
                                      QString::fromStdString(it.value().get<std::string>())});
        }
    }
    return role;
}

void Loader::readLevels(ObjectReader& object, DimensionData& dimension)
{
    // Level names are unique within one dimension only; two dimensions may both have a level
    // "Year".
    NameSet names(QStringLiteral("level"));
    forEach(object, "levels", QStringLiteral("level"), [&](ObjectReader& o, DocumentReader::Scope& scope) {
        LevelData* level = doc_.makeLevel();
        level->name = nameOf(o, scope, QStringLiteral("level"), names);
        level->description = o.text("description");
        level->columnSize = o.integer("columnSize", Int16Min, Int16Max);
        level->columnType = o.integer("columnType", Int16Min, Int16Max);
        level->estimatedSize = o.integer("estimatedSize", IntMin, IntMax);
        level->levelType = o.integer("levelType", IntMin, IntMax);
        level->memberKeyColumn = o.text("memberKeyColumn");
        level->memberNameColumn = o.text("memberNameColumn");
        level->ordering = o.integer("ordering", IntMin, IntMax);
        level->uniqueItems = o.flag("uniqueItems");
        level->isDisabled = o.flag("isDisabled");
        // isAggregatable is true when the document leaves it out; the other flags default to
        // false.
        level->isAggregatable = o.flag("isAggregatable", true);
        level->subType = o.integer("subType", IntMin, IntMax);
        // Member property names are checked per level, so a fresh set is made for every level.
        NameSet propertyNames(QStringLiteral("member property"));
        forEach(o, "memberProperties", QStringLiteral("member property"),
                [&](ObjectReader& p, DocumentReader::Scope& propertyScope) {
                    auto* property = doc_.make<MemberPropertyNode>();
                    property->name = nameOf(p, propertyScope, QStringLiteral("member property"), propertyNames);
                    property->caption = p.text("caption");
                    property->description = p.text("description");
                    property->sourceColumn = p.text("sourceColumn");
                    level->memberProperties.push_back(property);
                });
        // The level is kept by the dimension data; the database, cube and partition views each
        // make their own nodes over it.
        dimension.levels.push_back(level);
    });
}

DimensionData* Loader::readDimension(ObjectReader& object, DocumentReader::Scope& scope, CubeNode* owner)
{
    DimensionData* dimension = doc_.makeDimension();
    // The word goes into the messages, so a fault in a cube's own dimension reads as one of a
    // private dimension.
    const QString word = owner ? QStringLiteral("private dimension") : QStringLiteral("shared dimension");
    const QString ownName = object.name();
    scope.rename(word, ownName);
    // A cube "Sales" with a dimension "Time" gives the private name "Sales^Time"; a shared
    // dimension keeps its own name.
    dimension->name = owner ? owner->name + QLatin1Char('^') + ownName : ownName;
    dimension->owner = owner;
    dimension->isShared = !owner;
    dimension->description = object.text("description");
    dimension->dimensionType = object.integer("dimensionType", IntMin, IntMax);
    dimension->subType = object.integer("subType", IntMin, IntMax);
    dimension->isTemporary = object.flag("isTemporary");
    dimension->dataSource = dataSourceNamed(object, "dataSource");
    // A private dimension without its own data source takes its cube's, which readCubeCommon has
    // set by now.
    if (!dimension->dataSource && owner)
        dimension->dataSource = owner->dataSource;
    dimension->fromClause = object.text("fromClause");
    dimension->joinClause = object.text("joinClause");
    readCustomProperties(object, dimension->customProperties);
    // A private dimension is processed with its cube, so only the cube can name an error.
    readProcessInfo(object, dimension->process, dimensionKey(dimension->name), !owner);
    // Links the state back to its object, so the journal's keys lead to the dimension.
    dimension->process.dimension = dimension;
    readLevels(object, *dimension);
    // Private dimensions are added as well, so a shared dimension named "Sales^Time" collides with
    // the private "Time" of the cube "Sales".
    addDatabaseDimension(dimension, object);
    return dimension;
}

void Loader::addDatabaseDimension(DimensionData* data, const ObjectReader& object)
{
    databaseDimensionNames_.add(data->name, object);
    databaseDimensions_.add(data->name, data);
    // The database view shows every dimension, private ones included, with its own level nodes
    // over the shared level data.
    auto* view = doc_.make<DatabaseDimensionNode>(&doc_, data, db_);
    for (const LevelData* level : data->levels)
        view->levels.push_back(doc_.make<DatabaseLevelNode>(&doc_, level));
    db_->dimensions.push_back(view);
}

// cube.name and cube.subType were set in the first pass, so the key of the cube's state is known
// here.
void Loader::readCubeCommon(ObjectReader& object, CubeNode& cube)
{
    cube.isTemporary = object.flag("isTemporary");
    cube.description = object.text("description");
    cube.dataSource = dataSourceNamed(object, "dataSource");
    cube.factTable = object.text("factTable");
    cube.aggregationPrefix = object.text("aggregationPrefix");
    cube.fromClause = object.text("fromClause");
    cube.joinClause = object.text("joinClause");
    cube.olapMode = object.integer("olapMode", IntMin, IntMax);
    cube.estimatedRows = object.number("estimatedRows");
    cube.estimatedSize = object.number("estimatedSize");
    // Cubes, regular and virtual, may name a processing error.
    readProcessInfo(object, cube.process, cubeKey(cube.name), true);
    cube.process.cube = &cube;
    readCustomProperties(object, cube.customProperties);

    // Measure, command and role names are unique per cube; each cube gets fresh sets.
    NameSet measureNames(QStringLiteral("measure"));
    forEach(object, "measures", QStringLiteral("measure"), [&](ObjectReader& o, DocumentReader::Scope& scope) {
        auto* measure = doc_.make<MeasureNode>();
        measure->name = nameOf(o, scope, QStringLiteral("measure"), measureNames);
        measure->description = o.text("description");
        measure->aggregateFunction = o.integer("aggregateFunction", IntMin, IntMax);
        measure->displayFormat = o.text("displayFormat");
        measure->sourceColumn = o.text("sourceColumn");
        measure->isInternal = o.flag("isInternal");
        cube.measures.push_back(measure);
    });
    NameSet commandNames(QStringLiteral("command"));
    forEach(object, "commands", QStringLiteral("command"), [&](ObjectReader& o, DocumentReader::Scope& scope) {
        auto* command = doc_.make<CommandNode>(&doc_, &cube);
        command->name = nameOf(o, scope, QStringLiteral("command"), commandNames);
        // A command without "commandType" gets type 1 (the default argument of integer).
        command->commandType = o.integer("commandType", IntMin, IntMax, 1);
        command->statement = o.text("statement");
        command->solveOrder = o.integer("solveOrder", IntMin, IntMax);
        cube.commands.push_back(command);
    });
    NameSet roleNames(QStringLiteral("role"));
    forEach(object, "roles", QStringLiteral("role"), [&](ObjectReader& o, DocumentReader::Scope& scope) {
        cube.roles.push_back(readRole(o, scope, roleNames));
    });
}

void Loader::readCubeDimension(ObjectReader& object, DocumentReader::Scope& scope, CubeNode& cube, NameSet& names)
{
    // An entry without a "shared" member describes a private dimension in place.
    if (!object.has("shared")) {
        DimensionData* data = readDimension(object, scope, &cube);
        // The uniqueness check within the cube uses the full "cube^name" form for private
        // dimensions.
        names.add(data->name, object);
        auto* view = doc_.make<CubeDimensionNode>(&doc_, data, &cube);
        for (const LevelData* level : data->levels)
            view->levels.push_back(doc_.make<CubeLevelNode>(&doc_, level));
        cube.dimensions.push_back(view);
        return;
    }
    const QString sharedName = object.text("shared");
    scope.rename(QStringLiteral("dimension"), sharedName);
    // A private dimension of another cube can be found by its full name, so the isShared check
    // turns it into "not found".
    DimensionData* data = databaseDimensions_.find(sharedName);
    if (data && !data->isShared)
        data = nullptr;
    if (!data)
        object.fail(QStringLiteral("'%1' is not a shared dimension of the database").arg(sharedName), "shared");
    names.add(data->name, object);
    auto* view = doc_.make<CubeDimensionNode>(&doc_, data, &cube);
    // The cube gets its own level nodes, so its overrides below leave the shared dimension and
    // other cubes untouched.
    std::vector<CubeLevelNode*> levels;
    for (const LevelData* level : data->levels)
        levels.push_back(doc_.make<CubeLevelNode>(&doc_, level));
    // The cube's own settings for some levels of the shared dimension.
    forEach(object, "levels", QStringLiteral("level"), [&](ObjectReader& o, DocumentReader::Scope& levelScope) {
        const QString levelName = o.name();
        levelScope.rename(QStringLiteral("level"), levelName);
        CubeLevelNode* level = findByName(levels, levelName);
        if (!level)
            o.fail(QStringLiteral("the shared dimension '%1' has no level '%2'").arg(data->name, levelName), "name");
        // A flag the entry leaves out keeps the shared level's value; the entry's name must match
        // a level of the shared dimension.
        level->isDisabled = o.flag("isDisabled", level->isDisabled);
        level->isAggregatable = o.flag("isAggregatable", level->isAggregatable);
    });
    // The view receives the levels after all overrides are applied, in the shared dimension's
    // order, not the order of the entries.
    view->levels.assign(levels.begin(), levels.end());
    cube.dimensions.push_back(view);
}

void Loader::readPartition(ObjectReader& object, DocumentReader::Scope& scope, CubeNode& cube, NameSet& names)
{
    auto* partition = doc_.make<PartitionNode>(&doc_, &cube);
    partition->name = nameOf(object, scope, QStringLiteral("partition"), names);
    partition->isTemporary = object.flag("isTemporary");
    partition->factTable = object.text("factTable");
    partition->aggregationPrefix = object.text("aggregationPrefix");
    partition->fromClause = object.text("fromClause");
    partition->joinClause = object.text("joinClause");
    partition->olapMode = object.integer("olapMode", IntMin, IntMax);
    partition->isReadWrite = object.flag("isReadWrite");
    // Partitions take no processing error of their own.
    readProcessInfo(object, partition->process, partitionKey(cube.name, partition->name), false);
    const QStringList sources = object.names("dataSources");
    // Each named data source must exist; the pointer names the position of a bad entry in the
    // list.
    for (qsizetype i = 0; i < sources.size(); ++i) {
        DataSourceNode* source = findByName(db_->dataSources, sources[i]);
        if (!source)
            r_.fail(QStringLiteral("the data source '%1' is not a data source of the database").arg(sources[i]),
                    object.pointerOf("dataSources", static_cast<std::size_t>(i)));
        partition->dataSources.push_back(source);
    }
    NameSet aggregationNames(QStringLiteral("aggregation"));
    // Aggregations are only names, unique per partition without regard to case.
    for (const QString& name : object.names("aggregations")) {
        aggregationNames.add(name, object);
        auto* aggregation = doc_.make<AggregationNode>(&doc_, partition);
        aggregation->name = name;
        partition->aggregations.push_back(aggregation);
    }
    // The partition shows the cube's dimensions, with the members its data is sliced to.
    std::vector<PartitionLevelNode*> allLevels;
    // Built from cube.dimensions, so the cube's dimensions must be read before its partitions;
    // readRegularCube keeps that order.
    for (CubeDimensionNode* cubeDimension : cube.dimensions) {
        auto* view = doc_.make<PartitionDimensionNode>(&doc_, cubeDimension->data(), partition);
        for (OlapLevel* cubeLevel : cubeDimension->levels) {
            auto* level = doc_.make<PartitionLevelNode>(&doc_, static_cast<CubeLevelNode*>(cubeLevel)->data());
            // Disabled and aggregatable states are copied from the cube's level, cube overrides
            // included, so the partition starts as the cube sees it.
            level->isDisabled = cubeLevel->IsDisabled();
            level->isAggregatable = cubeLevel->IsAggregatable();
            view->levels.push_back(level);
        }
        partition->dimensions.push_back(view);
    }
    // Each slice names a dimension and a level of this partition; a second slice on the same level
    // replaces the first one's value.
    forEach(object, "slices", QStringLiteral("slice"), [&](ObjectReader& o, DocumentReader::Scope&) {
        const QString dimensionName = o.text("dimension");
        const QString levelName = o.text("level");
        PartitionDimensionNode* dimension = findByName(partition->dimensions, dimensionName);
        if (!dimension)
            o.fail(QStringLiteral("the cube has no dimension '%1'").arg(dimensionName), "dimension");
        OlapLevel* level = findByName(dimension->levels, levelName);
        if (!level)
            o.fail(QStringLiteral("the dimension '%1' has no level '%2'").arg(dimension->Name(), levelName), "level");
        static_cast<PartitionLevelNode*>(level)->sliceValue = o.text("value");
    });
    cube.partitions.push_back(partition);
}

void Loader::readRegularCube(ObjectReader& object, CubeNode& cube)
{
    // A regular cube names its sources nowhere, so the key is refused rather than ignored.
    if (object.has("sourceCubes"))
        object.fail(QStringLiteral("only a virtual cube (\"subType\": 1) has source cubes"), "sourceCubes");
    readCubeCommon(object, cube);
    NameSet dimensionNames(QStringLiteral("dimension of the cube"));
    // Dimensions come before partitions: readPartition copies the dimensions the cube has at that
    // point.
    forEach(object, "dimensions", QStringLiteral("dimension"), [&](ObjectReader& o, DocumentReader::Scope& scope) {
        readCubeDimension(o, scope, cube, dimensionNames);
    });
    NameSet partitionNames(QStringLiteral("partition"));
    forEach(object, "partitions", QStringLiteral("partition"), [&](ObjectReader& o, DocumentReader::Scope& scope) {
        readPartition(o, scope, cube, partitionNames);
    });
}

void Loader::readVirtualCube(ObjectReader& object, CubeNode& cube)
{
    // The check comes before any reading, so a virtual cube with partitions fails without reading
    // anything else.
    if (object.has("partitions"))
        object.fail(QStringLiteral("a virtual cube has no partitions: its child stores are its source cubes"),
                    "partitions");
    readCubeCommon(object, cube);
    // By the second pass every regular cube is fully read, including its private dimensions, which
    // the lookups below depend on.
    const QStringList sources = object.names("sourceCubes");
    for (qsizetype i = 0; i < sources.size(); ++i) {
        CubeNode* source = cubes_.find(sources[i]);
        const std::string pointer = object.pointerOf("sourceCubes", static_cast<std::size_t>(i));
        // A virtual cube cannot stand on another virtual cube.
        if (!source || source->isVirtual())
            r_.fail(QStringLiteral("'%1' is not a regular cube of the database").arg(sources[i]), pointer);
        if (findByName(cube.sourceCubes, sources[i]))
            r_.fail(QStringLiteral("the source cube '%1' is named twice").arg(sources[i]), pointer);
        cube.sourceCubes.push_back(source);
    }
    // A virtual cube shows shared dimensions and private dimensions of its source cubes.
    const QStringList dimensions = object.names("dimensions");
    for (qsizetype i = 0; i < dimensions.size(); ++i) {
        // Private dimensions are found by their full name, e.g. "Sales^Time" for the dimension
        // "Time" of the source cube "Sales".
        DimensionData* data = databaseDimensions_.find(dimensions[i]);
        const bool reachable =
            data && (data->isShared ||
                     std::find(cube.sourceCubes.begin(), cube.sourceCubes.end(), data->owner) != cube.sourceCubes.end());
        if (!reachable)
            data = nullptr;
        const std::string pointer = object.pointerOf("dimensions", static_cast<std::size_t>(i));
        if (!data)
            r_.fail(QStringLiteral("'%1' is neither a shared dimension of the database nor a private dimension "
                                   "of a source cube")
                        .arg(dimensions[i]),
                    pointer);
        // A second name for the same dimension, even in another case, fails.
        if (findByName(cube.dimensions, data->name))
            r_.fail(QStringLiteral("the dimension '%1' is named twice").arg(data->name), pointer);
        auto* view = doc_.make<CubeDimensionNode>(&doc_, data, &cube);
        // The virtual cube's levels are plain copies of the dimension's; a virtual cube has no
        // level overrides.
        for (const LevelData* level : data->levels)
            view->levels.push_back(doc_.make<CubeLevelNode>(&doc_, level));
        cube.dimensions.push_back(view);
    }
}

void Loader::load(const Json& root)
{
    // The root scope starts as "database" and takes the database's name once it is read.
    DocumentReader::Scope scope(r_, QStringLiteral("database"));
    ObjectReader object(r_, root, "");
    db_ = doc_.make<DatabaseNode>(&doc_);
    doc_.database = db_;
    db_->name = object.name();
    scope.rename(QStringLiteral("database"), db_->name);
    db_->description = object.text("description");

    // Data sources come first: dimensions, cubes and partitions resolve data sources by name
    // against this list.
    NameSet sourceNames(QStringLiteral("data source"));
    forEach(object, "dataSources", QStringLiteral("data source"), [&](ObjectReader& o, DocumentReader::Scope& s) {
        auto* source = doc_.make<DataSourceNode>();
        source->name = nameOf(o, s, QStringLiteral("data source"), sourceNames);
        source->description = o.text("description");
        source->connectionString = o.text("connectionString");
        db_->dataSources.push_back(source);
    });
    NameSet roleNames(QStringLiteral("role"));
    forEach(object, "roles", QStringLiteral("role"), [&](ObjectReader& o, DocumentReader::Scope& s) {
        db_->roles.push_back(readRole(o, s, roleNames));
    });
    // Shared dimensions are read before any cube, so cube entries with "shared" can find them.
    forEach(object, "dimensions", QStringLiteral("shared dimension"), [&](ObjectReader& o, DocumentReader::Scope& s) {
        readDimension(o, s, nullptr);
    });

    // Cubes in two passes: a virtual cube may name source cubes that stand after it.
    const Json* cubes = object.array("cubes");
    // The cubes' readers are kept from the first pass to the second, so each cube element is read
    // over two passes and finished only once.
    std::vector<ObjectReader> readers;
    readers.reserve(cubes ? cubes->size() : 0);
    NameSet cubeNames(QStringLiteral("cube"));
    for (std::size_t i = 0; cubes && i < cubes->size(); ++i) {
        DocumentReader::Scope cubeScope(r_, QStringLiteral("cube"), qsizetype(i + 1));
        ObjectReader& o = readers.emplace_back(r_, (*cubes)[i], object.pointerOf("cubes", i));
        auto* cube = doc_.make<CubeNode>(&doc_, db_);
        cube->name = nameOf(o, cubeScope, QStringLiteral("cube"), cubeNames);
        // subType is limited to 0 or 1 and decides which pass reads the rest of the cube.
        cube->subType = o.integer("subType", 0, 1);
        // db_->cubes and readers grow together, so index i names the same cube in both passes.
        db_->cubes.push_back(cube);
        cubes_.add(cube->name, cube);
    }
    // Regular cubes first, then virtual ones, whatever their order in the document.
    for (bool virtualPass : {false, true}) {
        for (std::size_t i = 0; i < readers.size(); ++i) {
            CubeNode& cube = *db_->cubes[i];
            if (cube.isVirtual() != virtualPass)
                continue;
            // The scope shows the cube by kind and name, since the name is known from the first
            // pass.
            DocumentReader::Scope cubeScope(r_, cube.kindText(), cube.name);
            if (virtualPass)
                readVirtualCube(readers[i], cube);
            else
                readRegularCube(readers[i], cube);
            readers[i].finish();
        }
    }
    // The root is finished last, after every nested object.
    object.finish();
}

} // namespace

// The newline separates the kind from the name: the dimension "Sales^Time" gives
// "dimension\nSales^Time".
QString dimensionKey(const QString& dimensionName)
{
    return QStringLiteral("dimension\n") + dimensionName;
}

QString cubeKey(const QString& cubeName)
{
    return QStringLiteral("cube\n") + cubeName;
}

// Cube "Sales" and partition "P1" give "partition\nSales\nP1".
QString partitionKey(const QString& cubeName, const QString& partitionName)
{
    return QStringLiteral("partition\n") + cubeName + QLatin1Char('\n') + partitionName;
}

// Any exception of the JSON library while parsing becomes an OlapError with code DocumentMalformed
// that names the file; jsonFaultText gets the bytes to describe where the fault lies.
Json parseDocument(const QString& filePath, const QByteArray& bytes, const QString& source)
{
    try {
        return Json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const Json::exception& e) {
        // A syntax error, or a number beyond the range of a number: the document is not JSON as
        // this server reads it.
        throw OlapError(ErrorCode::DocumentMalformed,
                        QStringLiteral("OLAP database document '%1': not valid JSON: %2")
                            .arg(filePath, jsonFaultText(e, bytes.constBegin(), bytes.constEnd())),
                        source);
    }
}

std::shared_ptr<DatabaseDocument> buildDocument(const QString& filePath, const Json& root, const QString& source)
{
    // The document must be owned by a shared_ptr: share() hands out objects through
    // shared_from_this.
    auto doc = std::make_shared<DatabaseDocument>(filePath);
    DocumentReader reader(filePath, source);
    // Faults found by the loader come out as OlapError through the reader; only exceptions of the
    // JSON library are caught here.
    try {
        Loader(reader, *doc).load(root);
    } catch (const Json::exception& e) {
        // Every value is checked before it is taken, so the library has nothing to object to; should
        // it, the document is still what the fault lies in.
        reader.fail(jsonFaultText(e, nullptr, nullptr));
    }
    return doc;
}

std::shared_ptr<DatabaseDocument> loadDocument(const QString& filePath, const QString& source)
{
    // The stamp comes first: a change made while the file is read then shows at the next look.
    const FileStamp stamp = stampOf(filePath);
    // A file that cannot be read or parsed raises before anything is built.
    const QByteArray bytes = readDocumentFile(filePath, source);
    auto doc = buildDocument(filePath, parseDocument(filePath, bytes, source), source);
    // The bytes and stamp let currentReading tell later whether the file changed and whether its
    // content did.
    doc->loadedBytes = bytes;
    doc->loadedStamp = stamp;
    // The first call takes up the whole journal, so the document starts with the states written so
    // far.
    doc->readStates(source);
    return doc;
}

} // namespace olap::detail
