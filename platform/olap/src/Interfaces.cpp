// The parts of the public interfaces that are the same for every object: the members that a kind
// of store does not have, and the by-name reads of a dimension.
#include "olap/Olap.h"

namespace olap {

namespace {

// Throws NotSupported with a message naming the store's kind word and name, e.g. "The partition
// 'P1' has no member FromClause.", and "OlapStore.<member>" as the error's source.
[[noreturn]] void notSupported(const OlapStore& store, const char* member)
{
    const QString name = QString::fromLatin1(member);
    throw OlapError(ErrorCode::NotSupported,
                    QStringLiteral("The %1 '%2' has no member %3.").arg(store.kindText(), store.Name(), name),
                    QStringLiteral("OlapStore.") + name);
}

} // namespace

OlapObject::~OlapObject() = default;

// Each default below throws, so a kind of store answers a member only where it overrides it; no
// return value is needed, since notSupported is [[noreturn]].
QString OlapStore::Description() const { notSupported(*this, "Description"); }
int OlapStore::SubType() const { notSupported(*this, "SubType"); }
bool OlapStore::IsTemporary() const { notSupported(*this, "IsTemporary"); }
std::shared_ptr<OlapStore> OlapStore::Parent() const { notSupported(*this, "Parent"); }
OlapObjectList<OlapStore> OlapStore::ChildStores() const { notSupported(*this, "ChildStores"); }
OlapObjectList<OlapDimension> OlapStore::Dimensions() const { notSupported(*this, "Dimensions"); }
OlapObjectList<OlapMeasure> OlapStore::Measures() const { notSupported(*this, "Measures"); }
OlapObjectList<OlapCommand> OlapStore::Commands() const { notSupported(*this, "Commands"); }
OlapObjectList<OlapRole> OlapStore::Roles() const { notSupported(*this, "Roles"); }
OlapObjectList<OlapDataSource> OlapStore::DataSources() const { notSupported(*this, "DataSources"); }
QString OlapStore::AggregationPrefix() const { notSupported(*this, "AggregationPrefix"); }
QString OlapStore::FromClause() const { notSupported(*this, "FromClause"); }
QString OlapStore::JoinClause() const { notSupported(*this, "JoinClause"); }
int OlapStore::OlapMode() const { notSupported(*this, "OlapMode"); }
double OlapStore::EstimatedRows() const { notSupported(*this, "EstimatedRows"); }
double OlapStore::EstimatedSize() const { notSupported(*this, "EstimatedSize"); }
int OlapStore::ProcessState() const { notSupported(*this, "ProcessState"); }
QDateTime OlapStore::LastProcessed() const { notSupported(*this, "LastProcessed"); }
void OlapStore::Process(int) { notSupported(*this, "Process"); }

// Matches the member name case-insensitively against three names; any other name gives an invalid
// QVariant.
QVariant OlapDimension::valueByName(const QString& member) const
{
    if (member.compare(QLatin1String("IsShared"), Qt::CaseInsensitive) == 0)
        return IsShared();
    if (member.compare(QLatin1String("IsTemporary"), Qt::CaseInsensitive) == 0)
        return IsTemporary();
    if (member.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
        return Name();
    return {};
}

} // namespace olap
