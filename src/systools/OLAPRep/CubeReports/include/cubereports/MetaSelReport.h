#pragma once

#include "cubereports/Constants.h"
#include "cubereports/ReportTables.h"
#include "host/RepaintPacer.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace olap {
class OlapServer;
class OlapStore;
}

namespace cubereports {

class PageFile;
class frmInfo;
class frmProgress;

// What the three reports (cubes, dimensions, roles) have in common: the properties the start window
// sets, the report run with its selection dialog, its progress windows and its page frame, and the
// page files that live as long as the report object.
//
// A report object serves one run: ShowForm lists the server's objects in the selection dialog and
// makes a page each time the user presses Report, until the user closes the dialog. Destroying the
// object deletes every page it made.
class MetaSelReport {
public:
    virtual ~MetaSelReport();
    MetaSelReport(const MetaSelReport&) = delete;
    MetaSelReport& operator=(const MetaSelReport&) = delete;

    // imApplication shows progress windows; any other mode (the default imOLAPServer) shows none.
    InitModeEnum InitMode() const { return mode_; }
    void setInitMode(InitModeEnum newMode) { mode_ = newMode; }
    // A connected server to use; when none is set, ShowForm connects to ServerName itself.
    void setDSOServer(std::shared_ptr<olap::OlapServer> newServ) { server_ = std::move(newServ); }
    std::shared_ptr<olap::OlapServer> DSOServer() const { return server_; }
    void setServerName(const QString& newServName) { serverName_ = newServName; }
    QString ServerName() const { return serverName_; }

    // The whole report run; returns when the user closes the selection dialog. An error that ends the
    // run is shown with its description; ShowForm itself always returns normally. Called again, it
    // appends a fresh listing to the one already loaded.
    virtual void ShowForm();

    // What the run holds: the list table (as last read back from the dialog), the index choice, and
    // the pages made so far, oldest first.
    const ListTable& listTable() const { return listTable_; }
    bool indexChoice() const { return indexChoice_; }
    const QStringList& pageFiles() const { return pageFiles_; }
    // The progress window while one is shown.
    frmProgress* progressWindow() const { return progress_.get(); }

protected:
    MetaSelReport();

    // What each report fills in.
    virtual void LoadList() = 0;                  // appends the server's objects to the list table
    virtual ListColumns listColumns() const = 0;
    virtual TreeTable BuildInfoTree() const = 0;
    virtual QString dialogCaption() const = 0;
    virtual int helpContextId() const = 0;
    virtual QString settingsSection() const = 0;
    virtual QString firstTabCaption() const { return {}; }  // empty: the dialog's own
    virtual void RetrieveDetails() = 0;           // reads the checked rows into the model
    virtual bool GenerateReport() = 0;            // writes and opens one page

    bool applicationMode() const { return mode_ == imApplication; }
    // Walks the server's databases in order, for a LoadList: `listDatabase` appends the rows of
    // each. In application mode each database moves the progress bar by an equal share of 90 and is
    // named in the status before it is listed.
    void listEachDatabase(const std::function<void(const olap::OlapStore& database)>& listDatabase);
    // Reads every checked row of the list table with `details`, in list order. In application mode
    // each row, checked or not, moves the progress bar by an equal share of 75 and shows `status`.
    // `rows` names the rows should there be more than a 16-bit counter holds.
    void retrieveCheckedRows(const QString& rows, const QString& status,
                             const std::function<void(const ListRow& row)>& details);
    bool chosen(int treeRow) const { return isChosen(treeTable_, treeRow); }
    olap::OlapServer& server() const;

    // The progress window, when the mode shows one.
    void showProgressWindow();
    void unloadProgressWindow();
    void addProgress(float amount);
    void setStatus(const QString& status);
    // Lets queued window events run, so that the progress window repaints: at most a few dozen
    // times a second, however often the report calls it.
    void letEventsRun();
    // Sets a status that stands while the report waits long without letting events run (a database
    // being opened), and shows it at once: a paced showing just before could show the bar without it.
    void showStatusNow(const QString& status);

    // The page frame all three reports write: header, optional index, one section per object,
    // footer; then the page is opened. See ReportPage.cpp.
    struct PageKind {
        QString titleWord;        // "Information Per " + this in the header
        QString headerTableLine;  // the header's fourth line
        QString indexOpening;     // the index table's first line
        QString statusPrefix;     // the progress status while a section is written
        bool headerFailureRaises; // a header or footer that cannot be written ends the run
    };
    struct PageEntry {
        QString database;
        QString name;
    };
    // The page is made before anything is written, and stays open while it is written (see
    // PageFile). A page that cannot be made, written whole or closed is not opened in the browser.
    bool writePage(const PageKind& kind, const std::vector<PageEntry>& entries,
                   const std::function<void(std::size_t entry, PageFile& page)>& writeSection);
    bool WriteReportHeader(const PageKind& kind, PageFile& page);
    bool WriteReportFooter(const PageKind& kind, PageFile& page);
    // The anchor a section begins with when the page has an index.
    static QString backToTopLine(const QString& database, const QString& name);

    ListTable listTable_;
    TreeTable treeTable_;
    bool indexChoice_ = false;
    QStringList pageFiles_;

private:
    // Names reserved for pages that were never made, whose reservation could not be given back at
    // once: tried again when the report goes.
    QStringList unusedNames_;

    InitModeEnum mode_ = imOLAPServer;
    std::shared_ptr<olap::OlapServer> server_;
    QString serverName_;
    std::unique_ptr<frmProgress> progress_;
    host::RepaintPacer eventsPacer_;
};

} // namespace cubereports
