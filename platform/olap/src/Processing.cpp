/*
 * Carries out processing requests against a database document. Each entry checks the processing
 * type and any refusal that needs no disk state, then processUnderLock takes the document's lock,
 * rereads the current document and finds the target's ProcessInfo by its key. A plan then decides,
 * on that fresh reading, which states become processed, raising where processing is refused or has
 * failed. Only after the plan succeeds is the document checked for writing and all chosen states
 * recorded with one UTC time.
 */
#include "Processing.h"

#include "DocumentLoader.h"
#include "Nodes.h"
#include "RepositoryFiles.h"

#include <functional>

namespace olap::detail {

namespace {

QString dimensionSource()
{
    return QStringLiteral("OlapDimension.Process");
}

QString storeSource()
{
    return QStringLiteral("OlapStore.Process");
}

// Only ProcessDefault and ProcessFull pass; any other value, such as 2, raises InvalidArgument
// before the lock is taken.
void checkProcessType(int processType, const QString& source)
{
    if (processType != ProcessDefault && processType != ProcessFull)
        throw OlapError(ErrorCode::InvalidArgument,
                        QStringLiteral("The processing type %1 is not supported; use 0 (default) or 1 (full).")
                            .arg(processType),
                        source);
}

[[noreturn]] void refuse(const QString& description, const QString& source)
{
    throw OlapError(ErrorCode::ProcessRefused, description, source);
}

// Decides, on a fresh reading of the document, which objects processing the target marks as
// processed; raises where the server would refuse or fail.
using Plan = std::function<std::vector<ProcessInfo*>(ProcessInfo& target)>;

void processUnderLock(DatabaseDocument& doc, const QString& key, const QString& what, const QString& source,
                      const Plan& plan)
{
    const QString& path = doc.filePath();
    // The lock is held until this function returns, covering the reread, the plan and the
    // recording, so another program's processing cannot interleave.
    DocumentLock lock(path, source);
    // The structure read at Connect serves as long as the document is the same; the states are
    // brought up to date under the lock, so that no other program's processing is missed. Once the
    // document changed, what it holds now decides.
    DatabaseDocument& current = doc.currentReading(source);
    // A null result means the object's key is absent from the current document, so it was removed
    // since Connect.
    ProcessInfo* target = current.processable(key);
    if (!target)
        throw OlapError(ErrorCode::ObjectGone,
                        QStringLiteral("The %1 is no longer in the OLAP database document '%2'.").arg(what, path),
                        source);

    // Any throw from the plan leaves the document unchanged, since nothing has been recorded yet.
    const std::vector<ProcessInfo*> processed = plan(*target);
    // Checked only after the plan, so a refusal or a recorded failure is reported even when the
    // document cannot be written.
    checkDocumentWritable(path, source);
    // Whole seconds only: the current time is truncated by going through seconds since the epoch.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    // Recorded through the Connect-time document, with the ProcessInfo pointers chosen from the
    // fresh reading.
    doc.recordProcessed(processed, now, source);
}

} // namespace

void processDimension(DatabaseDocument& doc, const DimensionData& dimension, int processType)
{
    const QString source = dimensionSource();
    checkProcessType(processType, source);
    const QString what = QStringLiteral("%1 '%2'").arg(dimensionKindText(dimension), dimension.name);
    // A private dimension is refused before any lock is taken; its owning cube's name is given as
    // the way to process it.
    if (!dimension.isShared)
        refuse(QStringLiteral("The %1 is processed with its cube '%2'.").arg(what, dimension.owner->name), source);
    processUnderLock(doc, dimension.process.key, what, source, [&](ProcessInfo& target) {
        // An error stored on the target makes processing fail, and nothing is marked.
        if (!target.error.isEmpty())
            throw OlapError(ErrorCode::ProcessFailed,
                            QStringLiteral("Processing the %1 failed: %2").arg(what, target.error), source);
        return std::vector<ProcessInfo*>{&target};
    });
}

void processCube(DatabaseDocument& doc, const CubeNode& cube, int processType)
{
    const QString source = storeSource();
    checkProcessType(processType, source);
    const QString what = QStringLiteral("%1 '%2'").arg(cube.kindText(), cube.name);
    processUnderLock(doc, cube.process.key, what, source, [&](ProcessInfo& target) {
        // The cube from the fresh reading, so checks below see current states rather than the
        // argument's.
        const CubeNode& current = *target.cube;
        if (current.isVirtual()) {
            // State 0 counts as not processed; one unprocessed source cube refuses the whole
            // virtual cube.
            for (const CubeNode* sourceCube : current.sourceCubes)
                if (sourceCube->process.state == 0)
                    refuse(QStringLiteral("The %1 cannot be processed: its source cube '%2' has not been processed.")
                               .arg(what, sourceCube->name),
                           source);
        } else {
            // Only shared dimensions must already be processed; private ones are built below with
            // the cube.
            for (const CubeDimensionNode* dimension : current.dimensions)
                if (dimension->data()->isShared && dimension->data()->process.state == 0)
                    refuse(QStringLiteral("The %1 cannot be processed: its shared dimension '%2' has not been "
                                          "processed.")
                               .arg(what, dimension->Name()),
                           source);
        }
        if (!target.error.isEmpty())
            throw OlapError(ErrorCode::ProcessFailed,
                            QStringLiteral("Processing the %1 failed: %2").arg(what, target.error), source);

        // Processing a cube builds its private dimensions and its partitions with it.
        std::vector<ProcessInfo*> processed{&target};
        // The owner test leaves out private dimensions belonging to another cube.
        for (const CubeDimensionNode* dimension : current.dimensions)
            if (!dimension->data()->isShared && dimension->data()->owner == &current)
                processed.push_back(&dimension->data()->process);
        for (PartitionNode* partition : current.partitions)
            processed.push_back(&partition->process);
        return processed;
    });
}

} // namespace olap::detail
