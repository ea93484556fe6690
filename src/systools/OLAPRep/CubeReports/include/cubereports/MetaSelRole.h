#pragma once

#include "cubereports/CubesByName.h"
#include "cubereports/MetaSelReport.h"
#include "olap/Olap.h"

#include <memory>

namespace cubemodel {
class Roles;
class clsRole;
}

namespace olap {
class OlapRole;
class OlapStore;
}

namespace cubereports {

// The role report: every role of every database of the server in the selection dialog; for the
// checked ones, as chosen, their users and user groups and the cubes that carry a role of the same
// name, one page per Report.
class MetaSelRole : public MetaSelReport {
public:
    MetaSelRole();
    ~MetaSelRole() override;

    // The entries of a role's user list, split at ";": empty entries between two separators are
    // kept, a separator at the end adds none.
    static QStringList splitUserList(const QString& userList);

    // The roles read at the last Report.
    std::shared_ptr<cubemodel::Roles> roles() const { return roles_; }

protected:
    void LoadList() override;
    ListColumns listColumns() const override;
    TreeTable BuildInfoTree() const override;
    QString dialogCaption() const override { return QStringLiteral("Role Information"); }
    int helpContextId() const override { return 20130; }
    QString settingsSection() const override { return QStringLiteral("Roles"); }
    QString firstTabCaption() const override { return QStringLiteral("R&oles"); }
    void RetrieveDetails() override;
    bool GenerateReport() override;

private:
    void GetRoleDetails(const QString& databaseName, const QString& roleName);
    void GetRoleUsers(const olap::OlapRole& role, cubemodel::clsRole& model);
    void GetRoleCubes(const olap::OlapRole& role, const olap::OlapStore& database, cubemodel::clsRole& model);
    void WriteRoleSection(const cubemodel::clsRole& role, PageFile& page);

    std::shared_ptr<cubemodel::Roles> roles_;
    // The list each row is looked up in, read once a pass for each database.
    PerDatabase<olap::OlapObjectList<olap::OlapRole>> roleLists_;
    CubesByName cubesByRole_;
};

} // namespace cubereports
