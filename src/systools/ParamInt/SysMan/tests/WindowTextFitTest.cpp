/*
 * Sets up a parameter table, a temporary folder tree and an in-memory property model, then opens
 * each console window in turn. Each window is checked for going quiet and for showing its texts
 * whole, both at its start size and at its minimum size. `SetUp` fills the model with five short
 * schemas and one cluster. `useUsersLengths` swaps in schemas with long names and paths before
 * `checkEveryWindow` runs. The window factories read the fixture's fields only when the loop calls
 * them, so the two tests differ in their data alone.
 */
#include "MDI_VYX.h"
#include "frmCluster.h"
#include "frmDirectories.h"
#include "frmGeneric.h"
#include "frmODBCLogon.h"
#include "frmPreview.h"
#include "frmSchemaList.h"
#include "frmSelectDir.h"
#include "frmSplash.h"
#include "frmTimeDimension.h"
#include "frmVersion.h"

#include "ParameterWindowTestSupport.h"

#include "QuietWindow.h"
#include "ScriptedMessageBoxes.h"
#include "TemporaryRegistry.h"
#include "TextFit.h"
#include "host/UserSettings.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"
#include "parammodel/VYXSchema.h"
#include "parammodel/VYXSchemas.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using host::testsupport::allTextsFit;
using host::testsupport::allTextsFitAtMinimumSize;
using host::testsupport::goesQuiet;
using host::testsupport::nameOfLength;
using host::testsupport::pathOfLength;
using host::testsupport::ScriptedMessageBoxes;
using host::testsupport::TemporaryRegistry;
using namespace parammodel;
using namespace paramwindow_test;

namespace {

// Names as long as the demo environment's: its warehouse schemas, the clusters an administrator
// made there, and one cluster name of the longest length the dialog allows.
const QStringList warehouseSchemas = {"WHSCOM12", "WHSSAL12", "WHSFIN12", "WHSINV12", "WHSHRM12"};
// The third name is also the model's cluster and appears in the schema list's title, so its index
// matters below.
const QStringList clusterNames = {"SALES_1", "old-one", "WHSSAL12_NIGHTLY_LOAD_REMOTE"};
// The longest schema name the parameter table keeps.
constexpr int schemaNameLength = 50;

// `BroadbaseTest::SetUp` runs first, before the table is created and filled.
class WindowTextFitTest : public BroadbaseTest {
protected:
    void SetUp() override
    {
        BroadbaseTest::SetUp();
        createTable();
        for (const QString& name : clusterNames)
            insertCluster(name, "bbhost.warehouse.example", warehouseSchemas[1]);
        // Two folders under "modeler", the folder `frmSelectDir` is pointed at: one with a space
        // in its name and one whose name starts with a dot.
        QDir(folder.path()).mkpath("modeler/WHSSAL12 Templates");
        QDir(folder.path()).mkpath("modeler/.hidden");

        model = std::make_shared<VYXProperties>();
        auto warehouse = std::make_shared<VYXSchemas>();
        for (const QString& name : warehouseSchemas) {
            const VYXSchemaPtr schema = warehouse->Add(name);
            schema->setReadDir("/data/quorvyx/load/" + name);
            schema->setFilePoolDir("/quor/filepool/" + name);
        }
        model->setSchemas(warehouse);
        model->setFirstDayOfWeek("Wednesday");
        // The returned cluster is kept in `cluster` for `frmCluster` and `frmPreview`, so both
        // show the same settings.
        cluster = model->Clusters()->Add(clusterNames[2]);
        cluster->setUseFTP("YES");
        cluster->setRemoteOs("UNIX");
        cluster->setHostName("bbhost.warehouse.example");
        cluster->setUserName("loader");
        cluster->setPassWord("secret");
        cluster->setInterVal(15);
        // These repeat the folders set on schema index 1 above; `useUsersLengths` reads them back
        // from `Item(1)` instead.
        readDir = "/data/quorvyx/load/WHSSAL12";
        filePoolDir = "/quor/filepool/WHSSAL12";
    }

    // The administrators' own values in place of the demo's: schema names as long as the parameter
    // table keeps them, load folders of 120 characters on both servers, and a folder of that kind on
    // the way to the modeler's templates.
    void useUsersLengths()
    {
        auto warehouse = std::make_shared<VYXSchemas>();
        for (const QString& name : warehouseSchemas) {
            // Each name is built to `schemaNameLength` (50) characters from the short name plus a
            // long suffix.
            const QString schema = nameOfLength(name + "_HUMAN_RESOURCES_HISTORY_", schemaNameLength);
            const VYXSchemaPtr entry = warehouse->Add(schema);
            entry->setReadDir(pathOfLength("/data/quorvyx/load/a very long directory name for the load files of the "
                                           "human resources schema/with a second level/" + name));
            entry->setFilePoolDir(pathOfLength("/quor/filepool/the file pool of the remote system that delivers the "
                                               "warehouse loads/" + name));
            // Every entry is marked selected.
            entry->setSelected(true);
        }
        // Only the schema collection is replaced; the cluster and the first day of the week stay
        // as `SetUp` made them.
        model->setSchemas(warehouse);
        // `Item(1)` is the long entry of the second schema, so the directories dialog stays on the
        // same schema as with the fixture's values.
        readDir = model->schemas()->Item(1)->ReadDir();
        filePoolDir = model->schemas()->Item(1)->FilePoolDir();
        // Creates the long folder under "modeler", so the folder picker is shown next to a long
        // entry.
        QDir(folder.path()).mkpath("modeler/a very long directory name for the load files of the human resources "
                                   "schema/with a second level");
    }

    // Takes the concrete type so callers can configure it first. It processes pending events after
    // showing, so the window is laid out before it is measured, and hands it back as a plain
    // `QWidget`.
    template <class T>
    static std::unique_ptr<QWidget> shown(std::unique_ptr<T> window)
    {
        window->show();
        QApplication::processEvents();
        return window;
    }

    // Every window of the console, at its start size and at its minimum size: no text is cut; and
    // shown and left alone, it does no work.
    void checkEveryWindow()
    {
        // The registry replacement and the two remembered values last for the whole loop, so every
        // window is built under them.
        TemporaryRegistry registry(TemporaryRegistry::installation("1.2"));
        host::UserSettings("Parameter").setValue("VYX", "LastServer", dsn());
        host::UserSettings("Parameter").setValue("VYX", "LastUser", adminUser());
        ScriptedMessageBoxes boxes;

        // Each entry pairs a name for the trace with a factory. Windows are built one at a time
        // inside the loop, so each is closed before the next exists.
        const QList<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
            {"MDI_VYX", [] { return shown(std::make_unique<MDI_VYX>()); }},
            {"frmSplash", [] { return shown(std::make_unique<frmSplash>()); }},
            {"frmVersion", [] { return shown(std::make_unique<frmVersion>()); }},
            {"frmODBCLogon", [] { return shown(std::make_unique<frmODBCLogon>()); }},
            {"frmGeneric", [this] { return shown(openWindow()); }},
            {"frmCluster",
             [this] {
                 // `closed` is the fixture's own default `ado::Connection`; nothing here opens it.
                 auto dialog = std::make_unique<frmCluster>(closed);
                 dialog->objVYXProps = model;
                 dialog->objVYXClust = cluster;
                 dialog->Operation = 0;
                 dialog->setServerName(dsn());
                 return shown(std::move(dialog));
             }},
            {"frmSchemaList",
             [this] {
                 auto dialog = std::make_unique<frmSchemaList>();
                 dialog->objVYXSchemas = model->schemas();
                 dialog->m_bUseFTP = true;
                 dialog->setWindowTitle("Selected schemas for cluster: " + clusterNames[2]);
                 return shown(std::move(dialog));
             }},
            {"frmDirectories",
             [this] {
                 auto dialog = std::make_unique<frmDirectories>();
                 dialog->m_sVYXReadDir = readDir;
                 dialog->m_sFilePoolDir = filePoolDir;
                 dialog->m_bUseFTP = true;
                 dialog->setWindowTitle("Change Directories for schema: WHSSAL12 For cluster: ");
                 return shown(std::move(dialog));
             }},
            {"frmSelectDir",
             [this] {
                 auto picker = std::make_unique<frmSelectDir>();
                 picker->setDirName(folder.filePath("modeler"));
                 return shown(std::move(picker));
             }},
            {"frmTimeDimension",
             [this] {
                 auto dialog = std::make_unique<frmTimeDimension>(closed);
                 dialog->objVYXProp = model;
                 return shown(std::move(dialog));
             }},
            {"frmPreview",
             [this] {
                 auto preview = std::make_unique<frmPreview>();
                 // The preview holds the cluster's script, so its width follows the cluster
                 // settings made in `SetUp`.
                 preview->setText(cluster->BBScript());
                 return shown(std::move(preview));
             }},
        };
        for (const auto& [name, open] : windows) {
            // Labels any failure below with the window's name.
            SCOPED_TRACE(name);
            const std::unique_ptr<QWidget> window = open();
            // Checked before the text checks.
            EXPECT_TRUE(goesQuiet(window.get()));
            EXPECT_TRUE(allTextsFit(window.get()));
            EXPECT_TRUE(allTextsFitAtMinimumSize(window.get()));
            // Closed explicitly before the pointer destroys the window at the end of the
            // iteration.
            window->close();
        }
    }

    // Removed together with its contents when the fixture is destroyed.
    QTemporaryDir folder;
    VYXPropertiesPtr model;
    VYXClusterPtr cluster;
    QString readDir;
    QString filePoolDir;
    ado::Connection closed;
};

// With the fixture's names, as long as the demo environment's.
TEST_F(WindowTextFitTest, EveryConsoleWindowShowsItsTextsWhole)
{
    checkEveryWindow();
}

// With values as long as the administrators' own.
TEST_F(WindowTextFitTest, EveryConsoleWindowShowsUsersLongValuesWhole)
{
    // Must come before `checkEveryWindow`, because the factories read `model`, `readDir` and
    // `filePoolDir` only when they run.
    useUsersLengths();
    checkEveryWindow();
}

} // namespace
