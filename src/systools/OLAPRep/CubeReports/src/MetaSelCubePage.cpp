// The cube report's page: one section per cube read, with the sections the user chose.
#include "cubereports/MetaSelCube.h"

#include "cubereports/PageFile.h"
#include "cubereports/PageMarkup.h"
#include "cubemodel/CubeModel.h"

#include <exception>

namespace cubereports {

using namespace markup;

// An error while the page is written ends it without a message: the page is left as far as it got
// and is not opened (it is deleted with the others when the report object goes).
bool MetaSelCube::GenerateReport()
{
    try {
        // Without a prior retrieval the model is empty, and the page gets no cube sections.
        if (!cubes_)
            cubes_ = cubemodel::Cubes::create();
        // Copied into a vector so the section writer can reach a cube by the index writePage
        // passes, which follows the same order as entries.
        std::vector<std::shared_ptr<cubemodel::clsCube>> cubes(cubes_->begin(), cubes_->end());
        std::vector<PageEntry> entries;
        for (const auto& cube : cubes)
            entries.push_back({cube->CubeDatabase(), cube->CubeName()});
        // The kind carries the name "Cube" and two table openings, the second with a Database and
        // Cube header row. It also carries a status text ending in "Cube: " and a flag that is
        // false here and true in the dimension report.
        const PageKind kind{
            QStringLiteral("Cube"), QStringLiteral("<p></p><table border='0' width='100%'>"),
            QStringLiteral("<TABLE width='100%'><TR bgcolor='#AEAEAE'><TH><B>Database</B></TH><TH><B>Cube</B></TH></TR>"),
            QStringLiteral("Generating HTML for Cube: "), false};
        return writePage(kind, entries,
                         [&](std::size_t i, PageFile& page) { WriteCubeSection(*cubes[i], page); });
    } catch (const std::exception&) {
        return false;
    }
}

void MetaSelCube::WriteCubeSection(const cubemodel::clsCube& cube, PageFile& page)
{
    auto line = [&page](const QString& text) { page.appendLine(text); };

    // With indexChoice_ set, each section opens with the line backToTopLine makes from the
    // database and cube names.
    if (indexChoice_)
        line(backToTopLine(cube.CubeDatabase(), cube.CubeName()));

    // The first-level table holds the cube's own row, with four header cells and the four matching
    // values.
    line(FirstLevelTable + th(QStringLiteral("Database")) + th(QStringLiteral("Cube Name")) +
         th(QStringLiteral("Size (MB)")) + th(QStringLiteral("Last Processed Date")) + QStringLiteral("</TR>"));
    // The cube row closes the first-level table at once.
    line(row({cube.CubeDatabase(), cube.CubeName(), cube.CubeSize(), cube.CubeDate()}) + TableEnd);

    if (chosen(cinCubeRoles)) {
        line(SecondLevelTable + thLeft(QStringLiteral("Role")) + QStringLiteral("</TR>"));
        const auto roles = cube.Roles();
        // An empty role list still gets a row, so the table is never bare.
        if (roles->Count() == 0) {
            line(row({QStringLiteral("No Roles available")}));
        } else {
            for (const auto& role : *roles)
                line(row({role->RoleName()}));
        }
        // Each section table is closed with TableEnd before the next one starts.
        line(TableEnd);
    }

    if (chosen(cinpart)) {
        // The source columns are added to the header and to every row together; changing one
        // without the other would misalign the table.
        const bool withSources = chosen(cinDS);
        QString header = SecondLevelTable + th(QStringLiteral("Partition Name")) + th(QStringLiteral("Type")) +
                         th(QStringLiteral("Number of Aggregations"));
        if (withSources)
            header += th(QStringLiteral("Used DataSource")) + th(QStringLiteral("Used Driver")) + th(QStringLiteral("Source"));
        line(header + QStringLiteral("</TR>"));
        for (const auto& partition : *cube.Partitions()) {
            if (withSources)
                line(row({partition->PartName(), partition->StoreType(), partition->AggrNr(), partition->DataSName(),
                          partition->DataSDriver(), partition->DataSSource()}));
            else
                line(row({partition->PartName(), partition->StoreType(), partition->AggrNr()}));
        }
        line(TableEnd);
    }

    if (chosen(cinDim)) {
        const QString dimensionTable =
            SecondLevelTable + thLeft(QStringLiteral("Dimension Name")) + thLeft(QStringLiteral("Type")) + QStringLiteral("</TR>");
        // With levels chosen, each dimension gets its own one-row table followed by a third-level
        // table of its levels. Without levels, one table lists all dimensions.
        if (chosen(cinDimLevelName)) {
            for (const auto& dimension : *cube.Dimensions()) {
                line(dimensionTable);
                line(row({dimension->DimName(), dimension->DimType()}) + TableEnd);
                line(ThirdLevelTable + th(QStringLiteral("Level Name")) + th(QStringLiteral("Visible")) +
                     th(QStringLiteral("Available for Aggregation")) + QStringLiteral("</TR>"));
                for (const auto& level : *dimension->Levels())
                    line(row({level->LevelName(), level->LevelVis(), level->LevelAggr()}));
                line(TableEnd);
            }
        } else {
            line(dimensionTable);
            for (const auto& dimension : *cube.Dimensions())
                line(row({dimension->DimName(), dimension->DimType()}));
            line(TableEnd);
        }
    }

    // Measures have no placeholder row, so an empty list leaves just the header.
    if (chosen(cinMsr)) {
        line(SecondLevelTable + th(QStringLiteral("Measure Name")) + th(QStringLiteral("Internal")) +
             th(QStringLiteral("Display Format")) + th(QStringLiteral("Warehouse Table")) +
             th(QStringLiteral("Applied Function")) + QStringLiteral("</TR>"));
        for (const auto& measure : *cube.Measures())
            line(row({measure->MeasureName(), measure->Internal(), measure->MeasureFormat(), measure->DataLink(),
                      measure->MeasureFunction()}));
        line(TableEnd);
    }

    if (chosen(cinCalcMbr)) {
        line(SecondLevelTable + th(QStringLiteral("Calc.&nbspMember Name")) + th(QStringLiteral("MDX Statement")) +
             th(QStringLiteral("Solve Order")) + QStringLiteral("</TR>"));
        const auto members = cube.CalcMembers();
        // The placeholder spans the three columns of the header above.
        if (members->Count() == 0) {
            line(QStringLiteral("<TR bgcolor='yellow'><TD colspan='3'>No Calculated Members found.</TD></TR>"));
        } else {
            for (const auto& member : *members)
                line(row({member->CalcMemName(), member->MDX(), member->SolveOrd()}));
        }
        line(TableEnd);
    }
}

} // namespace cubereports
