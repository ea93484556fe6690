// The role report: its list of roles, the reading of the checked ones into the cube structure model,
// and its page.
#include "cubereports/MetaSelRole.h"

#include "cubereports/Counters.h"
#include "cubereports/FuncModule.h"
#include "cubereports/PageFile.h"
#include "cubereports/PageMarkup.h"
#include "cubemodel/CubeModel.h"
#include "olap/Olap.h"

#include <optional>

namespace cubereports {

using namespace markup;

// The cube lookup is told how to read a cube's role names; GetRoleCubes later asks it which cubes
// of a database carry a given role name.
MetaSelRole::MetaSelRole()
    : cubesByRole_([](const olap::OlapStore& cube) { return namesIn(cube.Roles()); })
{
}
MetaSelRole::~MetaSelRole() = default;

// The fourth column has neither caption nor width: roles have no status.
ListColumns MetaSelRole::listColumns() const
{
    // Headers, alignments and widths follow the row fields in order: database, role, description
    // and status.
    return {{QStringLiteral("Database"), QStringLiteral("Roles"), QStringLiteral("Description"), QString()},
            {AlignLeft, AlignLeft, AlignLeft, AlignLeft},
            {1600, 3200, 3200, 0}};
}

TreeTable MetaSelRole::BuildInfoTree() const
{
    // Each entry is a detail choice, keyed by treeKey of rinUser or rinCube, that chosen() tests
    // while details are read and sections are written.
    return {{treeKey(rinUser), QStringLiteral("User"), QString(), false},
            {treeKey(rinCube), QStringLiteral("Cube"), QString(), false}};
}

QStringList MetaSelRole::splitUserList(const QString& userList)
{
    // Splits at each ';' and keeps empty pieces between separators: "A;;B" gives A, an empty name
    // and B, and ";B" gives an empty name and B. A trailing ';' adds nothing, so "A;" gives only
    // A, and an empty list gives no users.
    QStringList users;
    QString remaining = userList;
    while (!remaining.isEmpty()) {
        const qsizetype separator = remaining.indexOf(u';');
        if (separator >= 0) {
            users.append(remaining.left(separator));
            remaining = remaining.mid(separator + 1);
        } else {
            users.append(remaining);
            remaining.clear();
        }
    }
    return users;
}

void MetaSelRole::LoadList()
{
    const auto databases = server().ChildStores();
    const int databaseCount = count16(databases.Count(), QStringLiteral("databases"));
    // The step is worked out only in application mode, on the first pass: with 4 databases each
    // adds 22.5, so the list adds 90 after the 10 that ShowForm gives.
    std::optional<float> step;
    for (int i = 1; i <= databaseCount; ++i) {
        if (applicationMode()) {
            if (!step)
                step = 90.0f / float(databaseCount);
            addProgress(*step);
            letEventsRun();
        }
        const auto database = databases.Item(i);
        if (applicationMode())
            showStatusNow(QStringLiteral("Opening database: ") + database->Name() + QStringLiteral("\r\nThis may take a while"));
        const auto roles = database->Roles();
        const int roleCount = count16(roles.Count(), QStringLiteral("roles in the database '%1'").arg(database->Name()));
        // Only the check matters here: the roles already listed plus this database's pass through
        // count16 before any is added, and its result is not kept.
        count16(int(listTable_.size()) + roleCount, QStringLiteral("roles"));
        for (int j = 1; j <= roleCount; ++j) {
            const auto role = roles.Item(j);
            // Rows start unchecked with an empty status; GetFirstTab brings the dialog's checks
            // back into the table before RetrieveDetails reads them.
            listTable_.push_back({database->Name(), role->Name(), role->Description(), QString(), false});
        }
    }
}

void MetaSelRole::RetrieveDetails()
{
    // Each report run starts from an empty model and empty lookups, so nothing read in an earlier
    // pass of the dialog loop is reused.
    roles_ = cubemodel::Roles::create();
    cubesByRole_.clear();
    roleLists_.clear();
    const int rowCount = count16(int(listTable_.size()), QStringLiteral("roles"));
    // Every row advances the bar, checked or not, so 75 is spread over all rows: with 3 rows each
    // adds 25. With no rows the step is 0 and the division is skipped.
    const float step = rowCount == 0 ? 0.0f : 75.0f / float(rowCount);
    const ListTable rows = listTable_;
    for (const ListRow& row : rows) {
        if (applicationMode()) {
            addProgress(step);
            setStatus(QStringLiteral("Retrieving Role information"));
            letEventsRun();
        }
        if (row.checked.value_or(false))
            GetRoleDetails(row.database, row.object);
    }
}

void MetaSelRole::GetRoleDetails(const QString& databaseName, const QString& roleName)
{
    auto model = cubemodel::clsRole::create();
    // The database and the role are found again by the names in the row; roleLists_ fetches a
    // database's role list with the given function and is emptied at each RetrieveDetails.
    const auto database = server().ChildStores().Item(databaseName);
    const auto role = roleLists_.of(*database, [](const olap::OlapStore& db) { return db.Roles(); }).Item(roleName);
    model->setRoleName(role->Name());
    model->setRoleDescription(role->Description());
    // Users and cubes are read only when chosen, so an unchosen detail adds nothing to its
    // collection.
    if (chosen(rinUser))
        GetRoleUsers(*role, *model);
    if (chosen(rinCube))
        GetRoleCubes(*role, *database, *model);
    model->setRoleDatabase(database->Name());
    roles_->Add(model);
}

void MetaSelRole::GetRoleUsers(const olap::OlapRole& role, cubemodel::clsRole& model)
{
    // One user model per piece of the semicolon list, empty pieces included.
    for (const QString& entry : splitUserList(role.UserList())) {
        auto user = cubemodel::clsUser::create();
        user->setUserName(entry);
        model.Users()->Add(user);
    }
}

// The cubes of the database that carry a role of exactly the same name (letter case counts). Each
// cube is listed once.
void MetaSelRole::GetRoleCubes(const olap::OlapRole& role, const olap::OlapStore& database, cubemodel::clsRole& model)
{
    for (const auto& cube : cubesByRole_.cubesWith(database, role.Name())) {
        model.CubesInRole()->Add(listedCube(*cube, QStringLiteral("Not processed")));
    }
}

bool MetaSelRole::GenerateReport()
{
    // Without a RetrieveDetails run the model is made empty here, so writePage gets no entries and
    // shows the nothing-to-display message instead of a page.
    if (!roles_)
        roles_ = cubemodel::Roles::create();
    // The roles are copied into a vector so that the section writer can reach them by the index
    // writePage passes, which follows the order of the entries.
    std::vector<std::shared_ptr<cubemodel::clsRole>> roles(roles_->begin(), roles_->end());
    std::vector<PageEntry> entries;
    for (const auto& role : roles)
        entries.push_back({role->RoleDatabase(), role->RoleName()});
    // The status while a section is written names the role after the word "Dimension", as the
    // report has always shown it.
    const PageKind kind{
        QStringLiteral("Role"), QStringLiteral("<p></p><table border='0'  width='100%'>"),
        QStringLiteral("<TABLE width='100%'><TR bgcolor='#AEAEAE'><TH><B>Database</B></TH><TH><B>Role</B></TH></TR>"),
        QStringLiteral("Generating HTML for Dimension: "), true};
    return writePage(kind, entries, [&](std::size_t i, PageFile& page) { WriteRoleSection(*roles[i], page); });
}

void MetaSelRole::WriteRoleSection(const cubemodel::clsRole& role, PageFile& page)
{
    auto line = [&page](const QString& text) { page.appendLine(text); };

    // The anchor is named database_role, the same target that the index lines link to.
    if (indexChoice_)
        line(backToTopLine(role.RoleDatabase(), role.RoleName()));
    line(FirstLevelTable + th(QStringLiteral("Database")) + thLeft(QStringLiteral("Role Name")) + QStringLiteral("</TR>"));
    line(RowStart + html(role.RoleDatabase()) + CellSeparator + QStringLiteral("<B>") + html(role.RoleName()) +
         QStringLiteral("</B>") + RowEnd + TableEnd);

    if (chosen(rinUser)) {
        line(SecondLevelTable + thLeft(QStringLiteral("Users / User groups")) + QStringLiteral("</TR>"));
        const auto users = role.Users();
        // An empty user list still gets a row, in yellow, so the section shows that none were
        // found.
        if (users->Count() == 0) {
            line(QStringLiteral("<TR bgcolor='yellow'><TD vAlign='top' colspan='2'>No users found</TD></TR>"));
        } else {
            for (const auto& user : *users)
                line(row({user->UserName()}));
        }
        line(TableEnd);
    }

    if (chosen(rinCube)) {
        line(SecondLevelTable + thLeft(QStringLiteral("Used in Cube")) + th(QStringLiteral("Cube Size (MB)")) +
             th(QStringLiteral("Processing Date")) + QStringLiteral("</TR>"));
        const auto cubes = role.CubesInRole();
        if (cubes->Count() == 0) {
            line(QStringLiteral("<TR bgcolor='yellow'><TD vAlign='top' colspan='2'>No Cubes found for this role</TD></TR>"));
        } else {
            for (const auto& cube : *cubes)
                line(row({cube->CubeName(), cube->CubeSize(), cube->CubeDate()}));
        }
        line(TableEnd);
    }
}

} // namespace cubereports
