// The dimension report: its list of dimensions, the reading of the checked ones into the cube
// structure model, and its page.
#include "cubereports/MetaSelDim.h"

#include "cubereports/Counters.h"
#include "cubereports/FuncModule.h"
#include "cubereports/PageFile.h"
#include "cubereports/PageMarkup.h"
#include "cubereports/RegionalText.h"
#include "cubemodel/CubeModel.h"
#include "olap/Olap.h"

#include <optional>

namespace cubereports {

using namespace markup;

namespace {

// Stands in for an empty column name, so the cell is not left empty.
const QString Filler = QStringLiteral("&nbsp");

QString orFiller(const QString& text)
{
    return text.isEmpty() ? Filler : text;
}

} // namespace

// cubesByDimension_ is given the function that lists a cube's dimension names, so a lookup by a
// dimension's name yields the cubes that carry it.
MetaSelDim::MetaSelDim()
    : cubesByDimension_([](const olap::OlapStore& cube) { return namesIn(cube.Dimensions()); })
{
}
MetaSelDim::~MetaSelDim() = default;

QString MetaSelDim::LevelTypeText(int levelType)
{
    // Each listed level type code maps to a time unit; any code not listed reads Standard.
    switch (levelType) {
    case 20: return QStringLiteral("Years");
    case 36: return QStringLiteral("Half Years");
    case 68: return QStringLiteral("Quarters");
    case 132: return QStringLiteral("Months");
    case 260: return QStringLiteral("Weeks");
    case 516: return QStringLiteral("Days");
    case 772: return QStringLiteral("Hours");
    case 1028: return QStringLiteral("Minutes");
    case 2052: return QStringLiteral("Seconds");
    default: return QStringLiteral("Standard");
    }
}

ListColumns MetaSelDim::listColumns() const
{
    return {{QStringLiteral("Database"), QStringLiteral("Dimension"), QStringLiteral("Size"), QStringLiteral("Status")},
            {AlignLeft, AlignLeft, AlignRight, AlignLeft},
            {1600, 3200, 800, 1600}};
}

TreeTable MetaSelDim::BuildInfoTree() const
{
    // Level properties hangs under Levels, while Cube is a top-level section.
    return {{treeKey(dinLevel), QStringLiteral("Levels"), QString(), false},
            {treeKey(dinLevelProp), QStringLiteral("Level properties"), treeKey(dinLevel), false},
            {treeKey(dinCube), QStringLiteral("Cube"), QString(), false}};
}

// Nothing here catches errors, so a failure while listing reaches the caller, and the rows added
// so far are kept.
void MetaSelDim::LoadList()
{
    const auto databases = server().ChildStores();
    const int databaseCount = count16(databases.Count(), QStringLiteral("databases"));
    std::optional<float> step;
    for (int i = 1; i <= databaseCount; ++i) {
        if (applicationMode()) {
            // The step is set once, when the first database is visited, so none is worked out for
            // an empty server. 90/7 gives 12.857 per database, and since the step is not rounded
            // the bar moves 90 in all.
            if (!step)
                step = 90.0f / float(databaseCount);
            addProgress(*step);
            letEventsRun();
        }
        const auto database = databases.Item(i);
        if (applicationMode())
            showStatusNow(QStringLiteral("Opening database: ") + database->Name() + QStringLiteral("\r\nThis may take a while"));
        const auto dimensions = database->Dimensions();
        // The database's dimension count is checked first, then the running total with it, before
        // any of its rows are added. An overflow therefore leaves out the whole database rather
        // than part of it.
        const int dimensionCount = count16(dimensions.Count(), QStringLiteral("dimensions in the database '%1'").arg(database->Name()));
        count16(int(listTable_.size()) + dimensionCount, QStringLiteral("dimensions"));
        for (int j = 1; j <= dimensionCount; ++j) {
            const auto dimension = dimensions.Item(j);
            // Dimensions have no size here, so the size column reads N/A.
            listTable_.push_back({database->Name(), dimension->Name(), QStringLiteral("N/A"),
                                  ProcessedText(dimension->ProcessState()), false});
        }
    }
}

void MetaSelDim::RetrieveDetails()
{
    // The model and both name tables are emptied before any row is read.
    dimensions_ = cubemodel::Dimensions::create();
    cubesByDimension_.clear();
    dimensionLists_.clear();
    const int rowCount = count16(int(listTable_.size()), QStringLiteral("dimensions"));
    // An empty list gives a step of 0 instead of a division by zero; 4 rows give 18.75 each, 75 in
    // all.
    const float step = rowCount == 0 ? 0.0f : 75.0f / float(rowCount);
    // The loop runs over a copy, so changes to listTable_ while events run do not alter it.
    const ListTable rows = listTable_;
    for (const ListRow& row : rows) {
        // Progress moves for every row, checked or not.
        if (applicationMode()) {
            addProgress(step);
            setStatus(QStringLiteral("Retrieving Dimension information"));
            letEventsRun();
        }
        // An unset check counts as unchecked.
        if (row.checked.value_or(false))
            GetDimensionDetails(row.database, row.object);
    }
}

void MetaSelDim::GetDimensionDetails(const QString& databaseName, const QString& dimensionName)
{
    // Nothing here catches errors, so a dimension that cannot be read ends RetrieveDetails,
    // keeping the dimensions read before it.
    auto model = cubemodel::clsDimension::create();
    const auto database = server().ChildStores().Item(databaseName);
    const auto dimension =
        dimensionLists_.of(*database, [](const olap::OlapStore& db) { return db.Dimensions(); }).Item(dimensionName);
    // The name comes from the list row, not from the server's object.
    model->setDimName(dimensionName);
    model->setDimLastDate(dimension->ProcessState() != 0 ? regionalDateTimeText(dimension->LastProcessed())
                                                         : QStringLiteral("Not processed"));
    model->setTimeDim(dimension->DimensionType() == 1 ? QStringLiteral("Time") : QStringLiteral("Standard"));
    // A shared dimension of SubType 1 reads Virtual; a dimension that is not shared reads Private
    // whatever its subtype.
    if (dimension->IsShared())
        model->setDimType(dimension->SubType() == 1 ? QStringLiteral("Virtual") : QStringLiteral("Shared"));
    else
        model->setDimType(QStringLiteral("Private"));
    if (chosen(dinLevel))
        GetDimensionLevels(*dimension, *model);
    if (chosen(dinCube))
        GetDimensionCubes(*dimension, *database, *model);
    // The database is set and the model added only after the levels and cubes have been read.
    model->setDimDataBase(database->Name());
    dimensions_->Add(model);
}

void MetaSelDim::GetDimensionLevels(const olap::OlapDimension& dimension, cubemodel::clsDimension& model)
{
    const auto levels = dimension.Levels();
    // A count above MaxCount16 throws a CounterOverflow that names the dimension.
    const int levelCount = count16(levels.Count(), QStringLiteral("levels in the dimension '%1'").arg(dimension.Name()));
    for (int k = 1; k <= levelCount; ++k) {
        const auto level = levels.Item(k);
        auto modelLevel = cubemodel::clsLevel::create();
        modelLevel->setLevelName(level->Name());
        // The level's estimated size is shown as its number of elements.
        modelLevel->setLevelElements(QString::number(level->EstimatedSize()));
        modelLevel->setMemberName(orFiller(level->MemberNameColumn()));
        modelLevel->setMemberKey(orFiller(level->MemberKeyColumn()));
        modelLevel->setLevelType(LevelTypeText(level->LevelType()));
        if (chosen(dinLevelProp))
            GetLevelProperties(*level, *modelLevel);
        model.Levels()->Add(modelLevel);
    }
}

void MetaSelDim::GetLevelProperties(const olap::OlapLevel& level, cubemodel::clsLevel& model)
{
    for (const auto& property : level.MemberProperties()) {
        auto modelProperty = cubemodel::clsMemberProperty::create();
        modelProperty->setPropName(property->Name());
        // An empty source column becomes the filler text, as do empty member name and key columns.
        modelProperty->setSourceColumn(orFiller(property->SourceColumn()));
        model.MemberProperties()->Add(modelProperty);
    }
}

// The cubes of the database that use the dimension: a cube dimension of exactly the same name
// (letter case counts). Each cube is listed once.
void MetaSelDim::GetDimensionCubes(const olap::OlapDimension& dimension, const olap::OlapStore& database,
                                   cubemodel::clsDimension& model)
{
    for (const auto& cube : cubesByDimension_.cubesWith(database, dimension.Name())) {
        // Each cube becomes a row with its name, size in MB and processing date, or "Not
        // Processed" when it has never been processed.
        model.CubesInDimensions()->Add(listedCube(*cube, QStringLiteral("Not Processed")));
    }
}

bool MetaSelDim::GenerateReport()
{
    // Without a prior retrieval the page gets no dimension sections; as elsewhere in this report,
    // errors are not caught here.
    if (!dimensions_)
        dimensions_ = cubemodel::Dimensions::create();
    std::vector<std::shared_ptr<cubemodel::clsDimension>> dimensions(dimensions_->begin(), dimensions_->end());
    std::vector<PageEntry> entries;
    for (const auto& dimension : dimensions)
        entries.push_back({dimension->DimDataBase(), dimension->DimName()});
    // The page layout is the same as the cube report's, but with a header table 70% wide and the
    // flag set to true.
    const PageKind kind{
        QStringLiteral("Dimension"), QStringLiteral("<p></p><table border='0'  width='100%'>"),
        QStringLiteral("<TABLE width='70%'><TR bgcolor='#AEAEAE'><TH><B>Database</B></TH><TH><B>Dimension</B></TH></TR>"),
        QStringLiteral("Generating HTML for Dimension: "), true};
    return writePage(kind, entries,
                     [&](std::size_t i, PageFile& page) { WriteDimensionSection(*dimensions[i], page); });
}

void MetaSelDim::WriteDimensionSection(const cubemodel::clsDimension& dimension, PageFile& page)
{
    auto line = [&page](const QString& text) { page.appendLine(text); };

    if (indexChoice_)
        line(backToTopLine(dimension.DimDataBase(), dimension.DimName()));
    line(FirstLevelTable + th(QStringLiteral("Database")) + th(QStringLiteral("Dimension Name")) +
         th(QStringLiteral("Processing Date")) + th(QStringLiteral("Kind")) + th(QStringLiteral("Type")) + QStringLiteral("</TR>"));
    // The dimension row is built by hand so its name can be bold, with html() applied to each
    // value.
    line(RowStart + html(dimension.DimDataBase()) + CellSeparator + QStringLiteral("<B>") + html(dimension.DimName()) +
         QStringLiteral("</B>") + CellSeparator + html(dimension.DimLastDate()) + CellSeparator + html(dimension.TimeDim()) +
         CellSeparator + html(dimension.DimType()) + RowEnd + TableEnd);

    if (chosen(dinLevel)) {
        const QString levelTable = SecondLevelTable + th(QStringLiteral("Level")) + th(QStringLiteral("#Elem")) +
                                   th(QStringLiteral("Member Name")) + th(QStringLiteral("Member Key")) +
                                   th(QStringLiteral("Type")) + QStringLiteral("</TR>");
        auto levelRow = [](const cubemodel::clsLevel& level) {
            return row({level.LevelName(), level.LevelElements(), level.MemberName(), level.MemberKey(), level.LevelType()});
        };
        // Without level properties, one table lists all levels. With them, each level has its own
        // one-row table, followed by a properties table only when that level has properties.
        if (!chosen(dinLevelProp)) {
            line(levelTable);
            for (const auto& level : *dimension.Levels())
                line(levelRow(*level));
            line(TableEnd);
        } else {
            for (const auto& level : *dimension.Levels()) {
                line(levelTable);
                line(levelRow(*level) + TableEnd);
                const auto properties = level->MemberProperties();
                if (properties->Count() > 0) {
                    line(ThirdLevelTable + th(QStringLiteral("Property")) + th(QStringLiteral("Source Column")) +
                         QStringLiteral("</TR>"));
                    for (const auto& property : *properties)
                        line(row({property->PropName(), property->SourceColumn()}));
                    line(TableEnd);
                }
            }
        }
    }

    if (chosen(dinCube)) {
        // This header is written as the pages have always had it, stray end tags included.
        line(SecondLevelTable + thLeft(QStringLiteral("Used in Cube")) +
             QStringLiteral("<TH vAlign='top'><B>Size (MB)</B></TH></B></TH><TH vAlign='top'><B>Processing Date</TR>"));
        const auto cubes = dimension.CubesInDimensions();
        if (cubes->Count() == 0) {
            // The placeholder spans three columns, one for each column of the header above.
            line(QStringLiteral("<TR bgcolor='yellow'><TD vAlign='top' colspan='3'>No cubes found</TD></TR>"));
        } else {
            for (const auto& cube : *cubes)
                line(row({cube->CubeName(), cube->CubeSize(), cube->CubeDate()}));
        }
        line(TableEnd);
    }
}

} // namespace cubereports
