#pragma once

#include "cubereports/CubesByName.h"
#include "cubereports/MetaSelReport.h"
#include "olap/Olap.h"

#include <memory>

namespace cubemodel {
class Cubes;
class clsCube;
class clsDimension;
class clsPartition;
}

namespace olap {
class OlapCommand;
class OlapDataSource;
class OlapDimension;
class OlapLevel;
class OlapMeasure;
class OlapStore;
}

namespace cubereports {

// The cube report: every cube of every database of the server in the selection dialog; for the
// checked cubes the chosen sections (roles, partitions with their data source, dimensions with their
// levels, measures, calculated members), one page per Report.
//
// The Get members read one kind of server object into a model object. Each catches its own errors:
// an error ends that member, keeping what it added so far, and gives False (or nothing).
class MetaSelCube : public MetaSelReport {
public:
    MetaSelCube();
    ~MetaSelCube() override;

    void GetCubeRoles(const std::shared_ptr<olap::OlapStore>& obj, const std::shared_ptr<cubemodel::clsCube>& tempCube);
    bool GetCubePartitions(const std::shared_ptr<olap::OlapStore>& obj,
                           const std::shared_ptr<cubemodel::clsCube>& tempCube);
    bool GetPartitionInfo(const std::shared_ptr<olap::OlapStore>& obj,
                          const std::shared_ptr<cubemodel::clsCube>& tempCube);
    bool GetCubeDataSources(const std::shared_ptr<olap::OlapStore>& obj,
                            const std::shared_ptr<cubemodel::clsPartition>& tempPart);
    bool GetDataSourceInfo(const std::shared_ptr<olap::OlapDataSource>& obj,
                           const std::shared_ptr<cubemodel::clsPartition>& tempPart);
    bool GetCubeDimensions(const std::shared_ptr<olap::OlapStore>& obj,
                           const std::shared_ptr<cubemodel::clsCube>& tempCube);
    bool GetDimensionInfo(const std::shared_ptr<olap::OlapDimension>& obj,
                          const std::shared_ptr<cubemodel::clsCube>& tempCube);
    void GetDimLevelInfo(const std::shared_ptr<olap::OlapDimension>& obj,
                         const std::shared_ptr<cubemodel::clsDimension>& tempDimension);
    bool GetLevelInfo(const std::shared_ptr<olap::OlapLevel>& obj,
                      const std::shared_ptr<cubemodel::clsDimension>& tempDimension);
    bool GetCubeMeasures(const std::shared_ptr<olap::OlapStore>& obj,
                         const std::shared_ptr<cubemodel::clsCube>& tempCube);
    bool GetMeasureInfo(const std::shared_ptr<olap::OlapMeasure>& obj,
                        const std::shared_ptr<cubemodel::clsCube>& tempCube);
    bool GetCubeCalcMbrs(const std::shared_ptr<olap::OlapStore>& obj,
                         const std::shared_ptr<cubemodel::clsCube>& tempCube);
    bool GetCalcMbrInfo(const std::shared_ptr<olap::OlapCommand>& obj,
                        const std::shared_ptr<cubemodel::clsCube>& tempCube);

    // The part of a calculated member's statement that the page shows: without a leading
    // "CREATE MEMBER " and cut before the first "AS '" (both compared exactly).
    static QString cutStatement(const QString& statement);

    // The section tree as the tables of a run were last read back; tests set it to choose sections.
    void setTreeTable(const TreeTable& tree) { treeTable_ = tree; }
    // The cubes read at the last Report.
    std::shared_ptr<cubemodel::Cubes> cubes() const { return cubes_; }

protected:
    void LoadList() override;
    ListColumns listColumns() const override;
    TreeTable BuildInfoTree() const override;
    QString dialogCaption() const override { return QStringLiteral("Cube Information"); }
    int helpContextId() const override { return 20110; }
    QString settingsSection() const override { return QStringLiteral("Cubes"); }
    void RetrieveDetails() override;
    bool GenerateReport() override;

private:
    void GetCubeDetails(const QString& databaseName, const QString& cubeName);
    void WriteCubeSection(const cubemodel::clsCube& cube, PageFile& page);

    std::shared_ptr<cubemodel::Cubes> cubes_;
    // The list each row is looked up in, read once a pass for each database.
    PerDatabase<olap::OlapObjectList<olap::OlapStore>> cubeLists_;
};

} // namespace cubereports
