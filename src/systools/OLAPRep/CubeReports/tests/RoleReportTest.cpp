/*
 * Drives the role report through scripted passes of its selection dialog over the fixture server.
 * The tests check the dialog's contents, the pages written against golden files, the role, cube
 * and user data gathered, how user lists split, and the refusal of a role list that is too long.
 * Each test queues dialog steps on the fixture's modal script before calling ShowForm, because
 * ShowForm shows the dialog modally and the script acts on each showing in order. makeReport gives
 * a report bound to "olapsrv" in application mode, and a test may point it at another server
 * before showing it.
 */
#include "ReportFixture.h"

#include "cubereports/Messages.h"
#include "cubereports/MetaSelRole.h"
#include "cubereports/frmInfo.h"
#include "cubemodel/CubeModel.h"

#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

using namespace cubereports;
namespace dlg = reportstest::dialog;

namespace {

class RoleReport : public reportstest::ReportTest {
protected:
    // Each call gives a new report, so the server name set here can still be overridden, as the
    // drafts and big tests do.
    std::unique_ptr<MetaSelRole> makeReport()
    {
        auto report = std::make_unique<MetaSelRole>();
        report->setServerName(QStringLiteral("olapsrv"));
        report->setInitMode(imApplication);
        return report;
    }

    // Queues two showings of the dialog: the first makes the choices and presses Report, and the
    // second presses Close. The dialog comes back after a report, and an unscripted showing would
    // fail the test.
    void scriptOnePass(const QStringList& roles, const QList<int>& sections, bool index)
    {
        // Captured by value because the step runs later, inside ShowForm, after this call has
        // returned and the caller's temporaries are gone.
        modal.then(QStringLiteral("frmInfo"), [=](QWidget& form) {
                 dlg::checkObjects(form, roles);
                 dlg::chooseSections(form, sections);
                 dlg::setIndex(form, index);
                 dlg::pressReport(form);
             })
            .then(QStringLiteral("frmInfo"), [](QWidget& form) { dlg::pressClose(form); });
    }

    // The fixture server's five roles in listed order: four from "Retail & Co", then the one from
    // "Café".
    const QStringList allRoles{QStringLiteral("Readers"), QStringLiteral("Managers"), QStringLiteral("O'Hara"),
                               QStringLiteral("Nobody"), QStringLiteral("Bäcker")};
};

} // namespace

TEST_F(RoleReport, ListsEveryRoleWithItsDescription)
{
    modal.then(QStringLiteral("frmInfo"), [](QWidget& form) {
        auto& info = static_cast<frmInfo&>(form);
        EXPECT_EQ(info.windowTitle(), QStringLiteral("Role Information"));
        EXPECT_EQ(info.HelpContextID(), 20130);
        EXPECT_EQ(info.findChild<QTabWidget*>(QStringLiteral("tabInfo"))->tabText(0), QStringLiteral("R&oles"));
        auto* list = info.findChild<QTreeWidget*>(QStringLiteral("lstCubes"));
        ASSERT_EQ(list->columnCount(), 4);
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Roles"));
        EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("Description"));
        EXPECT_EQ(list->headerItem()->text(3), QString());
        EXPECT_EQ(list->columnWidth(3), 0);
        // Rows read "database|role|description|", ending in "|" because of the hidden empty fourth
        // column. O'Hara and Bäcker have no description, so their middle field is empty.
        EXPECT_EQ(dlg::listed(form), (QStringList{QStringLiteral("Retail & Co|Readers|Read <only>|"),
                                                 QStringLiteral("Retail & Co|Managers|Store managers|"),
                                                 QStringLiteral("Retail & Co|O'Hara||"),
                                                 QStringLiteral("Retail & Co|Nobody|No members|"),
                                                 QStringLiteral("Café|Bäcker||")}));
        auto* tree = info.findChild<QTreeWidget*>(QStringLiteral("tvInformation"));
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("User"));
        EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Cube"));
        dlg::pressClose(form);
    });
    auto report = makeReport();
    report->ShowForm();
    // Closing without pressing Report writes no page.
    EXPECT_TRUE(report->pageFiles().isEmpty());
}

TEST_F(RoleReport, PageWithIndexUsersAndCubes)
{
    // All roles, both sections and the index. The desktop's documents equal the page files, so the
    // page was handed to the desktop to open.
    scriptOnePass(allRoles, {rinUser, rinCube}, true);
    auto report = makeReport();
    report->ShowForm();
    ASSERT_EQ(report->pageFiles().size(), 1);
    EXPECT_EQ(desktop.documents, report->pageFiles());
    reportstest::expectMatchesGolden(report->pageFiles().first(), QStringLiteral("role-index.html"));
}

TEST_F(RoleReport, PageWithoutIndexUsersOnly)
{
    scriptOnePass({QStringLiteral("Readers"), QStringLiteral("Nobody")}, {rinUser}, false);
    auto report = makeReport();
    report->ShowForm();
    ASSERT_EQ(report->pageFiles().size(), 1);
    reportstest::expectMatchesGolden(report->pageFiles().first(), QStringLiteral("role-plain.html"));
}

TEST_F(RoleReport, CubesCarryARoleOfExactlyTheSameName)
{
    // Only the three checked roles are gathered, in list order: Readers, O'Hara, Bäcker. Items
    // count from 1.
    scriptOnePass({QStringLiteral("Readers"), QStringLiteral("O'Hara"), QStringLiteral("Bäcker")}, {rinCube}, false);
    auto report = makeReport();
    report->ShowForm();
    const auto roles = report->roles();
    ASSERT_EQ(roles->Count(), 3);
    // Stock carries "READERS", which is not the same name.
    const auto readers = roles->Item(1)->CubesInRole();
    ASSERT_EQ(readers->Count(), 1);
    EXPECT_EQ(readers->Item(1)->CubeName(), QStringLiteral("Sales <EU>"));
    EXPECT_EQ(readers->Item(1)->CubeSize(), QStringLiteral("2.50"));
    EXPECT_EQ(readers->Item(1)->CubeDate(), QStringLiteral("31 Mar 2024 19:00:00"));
    EXPECT_EQ(roles->Item(2)->CubesInRole()->Count(), 0);
    // Bäcker's only cube, in Café, has no processing date, so its date reads "Not processed".
    EXPECT_EQ(roles->Item(3)->CubesInRole()->Item(1)->CubeDate(), QStringLiteral("Not processed"));
    EXPECT_EQ(roles->Item(3)->RoleDatabase(), QStringLiteral("Café"));
    EXPECT_EQ(roles->Item(1)->Users()->Count(), 0);  // users were not chosen
}

// A temporary cube is left out of the cubes that carry a role.
TEST_F(RoleReport, ATemporaryCubeIsNotListedUnderTheRole)
{
    // A server "drafts" with one database "D". Both of its cubes carry Readers, and only Draft is
    // marked temporary.
    repository.write(QStringLiteral("drafts"), QStringLiteral("d.json"), R"json({
  "name": "D",
  "roles": [ { "name": "Readers" } ],
  "cubes": [
    { "name": "Kept", "measures": [ { "name": "M" } ], "roles": [ { "name": "Readers" } ] },
    { "name": "Draft", "isTemporary": true, "measures": [ { "name": "M" } ], "roles": [ { "name": "Readers" } ] }
  ]
})json");
    scriptOnePass({QStringLiteral("Readers")}, {rinCube}, true);
    auto report = makeReport();
    report->setServerName(QStringLiteral("drafts"));
    report->ShowForm();
    ASSERT_EQ(report->pageFiles().size(), 1);
    const auto cubes = report->roles()->Item(1)->CubesInRole();
    ASSERT_EQ(cubes->Count(), 1);
    EXPECT_EQ(cubes->Item(1)->CubeName(), QStringLiteral("Kept"));
    // The written page does not name the temporary cube either.
    EXPECT_FALSE(reportstest::readFile(report->pageFiles().first()).contains("Draft"));
}

// Worked cases: an empty string gives no names. A trailing ";" adds no empty name, while ";;"
// inside does. A lone ";" gives one empty name. Spaces and case are kept.
TEST(UserLists, SplitAtSemicolons)
{
    const struct {
        const char* list;
        QStringList users;
    } cases[] = {
        {"DOM\\ann;DOM\\bob;DOM\\carl", {QStringLiteral("DOM\\ann"), QStringLiteral("DOM\\bob"), QStringLiteral("DOM\\carl")}},
        {"one", {QStringLiteral("one")}},
        {"", {}},
        {"a;;b", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"a;", {QStringLiteral("a")}},
        {";", {QString()}},
        {" Mixed Case ;x", {QStringLiteral(" Mixed Case "), QStringLiteral("x")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MetaSelRole::splitUserList(QLatin1String(c.list)), c.users) << c.list;
}

TEST_F(RoleReport, AListTooLongForTheCountersIsRefusedWithAClearError)
{
    QByteArray roles;
    // Builds roles R0 to R32767, 32768 in all, one more than the 32767 named in the expected box.
    // Every entry but the first is preceded by a comma.
    for (int i = 0; i < 32768; ++i)
        roles += (i ? ",{\"name\":\"R" : "{\"name\":\"R") + QByteArray::number(i) + "\"}";
    repository.write(QStringLiteral("big"), QStringLiteral("big.json"), "{\"name\":\"Big\",\"roles\":[" + roles + "]}");
    boxes.expectContaining(QStringLiteral("more than the 32767"));
    auto report = makeReport();
    report->setServerName(QStringLiteral("big"));
    report->ShowForm();  // no dialog: the listing could not be made whole
    // The refused listing leaves no progress window behind.
    EXPECT_EQ(report->progressWindow(), nullptr);
}
