#pragma once

#include "RepositoryFiles.h"
#include "StateJournal.h"
#include "olap/Olap.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace olap::detail {

class CubeNode;
class CustomPropertyNode;
class DataSourceNode;
class DatabaseNode;
class MemberPropertyNode;
struct DimensionData;

// The processing state of one object that can be processed (a shared or private dimension, a cube,
// a partition), as its document and the journal of states beside it give it.
struct ProcessInfo {
    QString key;             // unique within the document: kind and name(s)
    int state = 0;
    QDateTime lastProcessed; // UTC; null when never processed
    QString error;           // the processing error that the entry names, if any
    DimensionData* dimension = nullptr; // the object itself: one of these two
    CubeNode* cube = nullptr;
};

// What a level is, wherever it is seen (database, cube or partition).
struct LevelData {
    QString name;
    QString description;
    int columnSize = 0;
    int columnType = 0;
    int estimatedSize = 0;
    int levelType = 0;
    QString memberKeyColumn;
    QString memberNameColumn;
    int ordering = 0;
    bool uniqueItems = false;
    bool isDisabled = false;
    bool isAggregatable = true;
    int subType = 0;
    std::vector<MemberPropertyNode*> memberProperties;
};

// What a dimension is, wherever it is seen. A private dimension has its cube as owner and the
// cube's name, "^" and its own name as name.
struct DimensionData {
    QString name;
    QString description;
    int dimensionType = 0;
    int subType = 0;
    bool isShared = false;
    bool isTemporary = false;
    DataSourceNode* dataSource = nullptr;
    QString fromClause;
    QString joinClause;
    std::vector<CustomPropertyNode*> customProperties;
    std::vector<LevelData*> levels;
    ProcessInfo process;
    CubeNode* owner = nullptr;
};

// One database as read from its document: owns every object of the database. Objects are handed
// out as shared pointers that share ownership of the whole document, so the graph inside needs
// only plain pointers and has no cycles.
class DatabaseDocument : public std::enable_shared_from_this<DatabaseDocument> {
public:
    explicit DatabaseDocument(QString filePath);
    ~DatabaseDocument();

    const QString& filePath() const { return filePath_; }
    DatabaseNode* database = nullptr;
    // The document's bytes as last read by this program, and the stamp of the file they came from.
    QByteArray loadedBytes;
    FileStamp loadedStamp;

    template <class T, class... Args>
    T* make(Args&&... args)
    {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = object.get();
        objects_.push_back(std::move(object));
        return raw;
    }
    DimensionData* makeDimension() { return &dimensions_.emplace_back(); }
    LevelData* makeLevel() { return &levels_.emplace_back(); }

    template <class T>
    std::shared_ptr<T> share(T* object) const
    {
        return std::shared_ptr<T>(shared_from_this(), object);
    }
    template <class T, class Node>
    OlapObjectList<T> list(const std::vector<Node*>& nodes, QString what,
                           std::shared_ptr<const NameIndex> index = {}) const
    {
        std::vector<std::shared_ptr<T>> items;
        items.reserve(nodes.size());
        for (Node* node : nodes)
            items.push_back(share<T>(node));
        return OlapObjectList<T>(std::move(items), std::move(what), std::move(index));
    }
    // A list whose items are found by name through an index, made at the first call and kept in
    // `index` (the structure does not change after Connect).
    template <class T, class Node>
    OlapObjectList<T> indexedList(const std::vector<Node*>& nodes, QString what,
                                  std::shared_ptr<const NameIndex>& index) const
    {
        if (!index)
            index = makeNameIndex(nodes);
        return list<T>(nodes, std::move(what), index);
    }
    template <class Node>
    static std::shared_ptr<const NameIndex> makeNameIndex(const std::vector<Node*>& nodes)
    {
        auto index = std::make_shared<NameIndex>();
        index->reserve(static_cast<qsizetype>(nodes.size()));
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const QString key = nodes[i]->Name().toCaseFolded();
            if (!index->contains(key))
                index->insert(key, static_cast<int>(i));
        }
        return index;
    }

    void addProcessable(ProcessInfo* info);
    ProcessInfo* processable(const QString& key) const { return processables_.value(key); }

    // The reading that processing goes by: this one, or the latest reading of the document when it
    // changed on disk since this one was built (rewritten or replaced by someone), so that the
    // objects it holds and the checks of processing are those of the document as it now is. The
    // document is looked at, and read again only when it changed since it was last read: once per
    // change, also when the new reading fails. The states are brought up to date.
    DatabaseDocument& currentReading(const QString& source);
    // Takes up the processing states written since this object last looked (all of them the first
    // time): the states of the document are those of its journal where it names the object.
    void readStates(const QString& source);
    // Brings the processing states up to date with the repository, so that processing done by
    // another program shows; during a pass over the states only at the pass's first call. The
    // structure read at Connect stays as it was.
    void refreshStates(const QString& source);
    // A pass over the states (see olap::StatesPass) begins or ends.
    void beginStatesPass();
    void endStatesPass();
    // Writes that processing set these objects of the current reading to state 1 at `now`, and
    // sets them here. The caller holds the document's lock and has read the states under it.
    void recordProcessed(const std::vector<ProcessInfo*>& processed, const QDateTime& now, const QString& source);
    // The faults met in the upkeep of the repository files that did not fail the processing that
    // met them, each once; the call hands them over.
    std::vector<OlapError> takeWarnings();

private:
    // The latest reading: newer_ when there is one, else this one.
    DatabaseDocument& latest();
    // Sets the state of every object the record names, in this reading and in the newer one.
    void apply(const StateRecord& record);

    QString filePath_;
    std::vector<std::unique_ptr<OlapObject>> objects_;
    std::deque<DimensionData> dimensions_;
    std::deque<LevelData> levels_;
    QHash<QString, ProcessInfo*> processables_;
    StateJournal journal_;
    // The latest reading when the document changed after this one was built; its states follow
    // this object's journal.
    std::shared_ptr<DatabaseDocument> newer_;
    // A new reading that failed, and the stamp of the file it was made from: the same file is not
    // read again to fail again.
    std::optional<OlapError> failedReading_;
    FileStamp failedStamp_;
    // Writing the journal anew is upkeep: once it failed, this connection leaves it to a later one.
    bool rewriteFailed_ = false;
    // The passes over the states under way, and whether the repository was looked at during them.
    int statesPasses_ = 0;
    bool lookedInPass_ = false;
    std::vector<OlapError> warnings_;
};

} // namespace olap::detail
