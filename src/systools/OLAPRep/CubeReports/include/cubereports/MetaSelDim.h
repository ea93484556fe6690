#pragma once

#include "cubereports/CubesByName.h"
#include "cubereports/MetaSelReport.h"
#include "olap/Olap.h"

#include <memory>

namespace cubemodel {
class Dimensions;
class clsDimension;
class clsLevel;
}

namespace olap {
class OlapDimension;
class OlapLevel;
class OlapStore;
}

namespace cubereports {

// The dimension report: every dimension of every database of the server in the selection dialog;
// for the checked ones their kind, type and processing date and, as chosen, their levels with the
// levels' member properties and the cubes that use them, one page per Report.
class MetaSelDim : public MetaSelReport {
public:
    MetaSelDim();
    ~MetaSelDim() override;

    // The text of a level-type code ("Years", ..., "Standard").
    static QString LevelTypeText(int levelType);

    // The dimensions read at the last Report.
    std::shared_ptr<cubemodel::Dimensions> dimensions() const { return dimensions_; }

protected:
    void LoadList() override;
    ListColumns listColumns() const override;
    TreeTable BuildInfoTree() const override;
    QString dialogCaption() const override { return QStringLiteral("Dimension Information"); }
    int helpContextId() const override { return 20120; }
    QString settingsSection() const override { return QStringLiteral("Dimensions"); }
    QString firstTabCaption() const override { return QStringLiteral("&Dimensions"); }
    void RetrieveDetails() override;
    bool GenerateReport() override;

private:
    void GetDimensionDetails(const QString& databaseName, const QString& dimensionName);
    void GetDimensionLevels(const olap::OlapDimension& dimension, cubemodel::clsDimension& model);
    void GetLevelProperties(const olap::OlapLevel& level, cubemodel::clsLevel& model);
    void GetDimensionCubes(const olap::OlapDimension& dimension, const olap::OlapStore& database,
                           cubemodel::clsDimension& model);
    void WriteDimensionSection(const cubemodel::clsDimension& dimension, PageFile& page);

    std::shared_ptr<cubemodel::Dimensions> dimensions_;
    // The list each row is looked up in, read once a pass for each database.
    PerDatabase<olap::OlapObjectList<olap::OlapDimension>> dimensionLists_;
    CubesByName cubesByDimension_;
};

} // namespace cubereports
