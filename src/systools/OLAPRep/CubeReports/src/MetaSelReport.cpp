#include "cubereports/MetaSelReport.h"

#include "cubereports/Counters.h"
#include "cubereports/FuncModule.h"
#include "cubereports/Messages.h"
#include "cubereports/ModalShow.h"
#include "cubereports/frmInfo.h"
#include "cubereports/frmProgress.h"
#include "host/Error.h"
#include "olap/OlapServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <exception>

namespace cubereports {

MetaSelReport::MetaSelReport() = default;

// The pages live as long as the report object, so that the browser can reload them while the
// dialog is open; they go with it.
MetaSelReport::~MetaSelReport()
{
    const auto erased = [](bool deleted) {
        if (deleted)
            return;
        try {
            reportMessage(text::ErasingFailed);
        } catch (...) {
            // A destructor must not throw; the message is all that is lost.
        }
    };
    if (!IsArrayEmpty(pageFiles_)) {
        for (const QString& page : std::as_const(pageFiles_))
            erased(DeleteTempReport(page));
    }
    for (const QString& name : std::as_const(unusedNames_))
        erased(DropTempReportName(name));
}

olap::OlapServer& MetaSelReport::server() const
{
    if (!server_)
        throw host::Error(91, QStringLiteral("The report has no OLAP server to read from."), QStringLiteral("CubeReports"));
    return *server_;
}

void MetaSelReport::showProgressWindow()
{
    progress_ = std::make_unique<frmProgress>();
    progress_->show();
    // A new window is painted at the first chance.
    eventsPacer_ = host::RepaintPacer();
}

void MetaSelReport::unloadProgressWindow()
{
    progress_.reset();
}

void MetaSelReport::addProgress(float amount)
{
    if (progress_)
        progress_->Progress(amount);
}

void MetaSelReport::setStatus(const QString& status)
{
    if (progress_)
        progress_->Status(status);
}

// The windows repaint; input waits, since no window but the progress window may take any while the
// report reads the server (the start window is hidden, and with it its hold on the program's
// other windows).
void MetaSelReport::letEventsRun()
{
    if (!eventsPacer_.due())
        return;
    eventsPacer_.shown();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MetaSelReport::listEachDatabase(const std::function<void(const olap::OlapStore& database)>& listDatabase)
{
    const auto databases = server().ChildStores();
    const int databaseCount = count16(databases.Count(), QStringLiteral("databases"));
    const float step = databaseCount == 0 ? 0.0f : 90.0f / float(databaseCount);
    for (int i = 1; i <= databaseCount; ++i) {
        if (applicationMode()) {
            addProgress(step);
            letEventsRun();
        }
        const auto database = databases.Item(i);
        if (applicationMode())
            showStatusNow(QStringLiteral("Opening database: ") + database->Name() + QStringLiteral("\r\nThis may take a while"));
        listDatabase(*database);
    }
}

void MetaSelReport::retrieveCheckedRows(const QString& rows, const QString& status,
                                        const std::function<void(const ListRow& row)>& details)
{
    const int rowCount = count16(int(listTable_.size()), rows);
    const float step = rowCount == 0 ? 0.0f : 75.0f / float(rowCount);
    const ListTable listed = listTable_;
    for (const ListRow& row : listed) {
        if (applicationMode()) {
            addProgress(step);
            setStatus(status);
            letEventsRun();
        }
        if (row.checked.value_or(false))
            details(row);
    }
}

void MetaSelReport::showStatusNow(const QString& status)
{
    setStatus(status);
    eventsPacer_ = host::RepaintPacer();
    letEventsRun();
}

void MetaSelReport::ShowForm()
{
    try {
        if (applicationMode()) {
            showProgressWindow();
            addProgress(10);
        }
        letEventsRun();
        if (!server_) {
            auto connected = std::make_shared<olap::OlapServer>();
            connected->Connect(serverName_);
            server_ = std::move(connected);
        }
        // Each pass reads the states of its objects as they are when it begins: the repository is
        // looked at once per database, not at every object.
        {
            const olap::StatesPass pass(server());
            LoadList();
        }

        auto dialog = std::make_unique<frmInfo>();
        const ListColumns columns = listColumns();
        treeTable_ = BuildInfoTree();
        dialog->SetFirstTab(listTable_);
        dialog->setColumnHeaders(columns.headers);
        dialog->setColumnAlign(columns.aligns);
        dialog->setColumnWidth(columns.widths);
        dialog->SetSecondTab(treeTable_);
        if (applicationMode())
            unloadProgressWindow();

        const QString section = settingsSection();
        dialog->setCaption(dialogCaption());
        dialog->LoadCheckedItems(section);
        dialog->setServerCaption(QStringLiteral("OLAP Server:   ") + server().Name());
        if (!firstTabCaption().isEmpty())
            dialog->setFirstTabCaption(firstTabCaption());
        dialog->setHelpContextID(helpContextId());

        for (;;) {
            showModal(*dialog, [&dialog] { dialog->exec(); });
            dialog->SaveCheckedItems(section);
            if (dialog->LastAction() != laReport)
                break;
            indexChoice_ = dialog->chkIndexValue() != 0;
            dialog->setLastAction(laCancel);
            if (applicationMode())
                showProgressWindow();
            dialog->GetFirstTab(listTable_);
            dialog->GetSecondTab(treeTable_);
            {
                const olap::StatesPass pass(server());
                RetrieveDetails();
            }
            GenerateReport();
            if (progress_)
                unloadProgressWindow();
        }
    } catch (const host::Error& error) {
        unloadProgressWindow();
        reportMessage(error.description());
    } catch (const std::exception& error) {
        unloadProgressWindow();
        reportMessage(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace cubereports
