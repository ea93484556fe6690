#pragma once

#include "cubereports/Constants.h"
#include "cubereports/ReportTables.h"

#include <QDialog>
#include <QIcon>
#include <QMap>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace cubereports {

// The two pictures of the list's sorted column header, keyed "asc" and "desc".
class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject* parent = nullptr);
    QIcon image(const QString& key) const { return images_.value(key); }

private:
    QMap<QString, QIcon> images_;
};

// The selection dialog of the three reports: a list of the server's objects with check boxes, a
// tree of report sections with check boxes, and the index choice. A report hands it its tables,
// shows it, and reads the tables back after Report. The dialog knows nothing of servers or pages.
//
// The window is loaded (its list and tree filled from the tables) on the first use of one of its own
// properties: the caption, help context, labels, stored selections, or showing it. So the tables
// must be handed over before any of those. Between showings the window is hidden, not destroyed:
// the user finds the list, its order and the check boxes as left.
class frmInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmInfo(QWidget* parent = nullptr);
    ~frmInfo() override;

    // The tables and the list's columns; see ReportTables.h.
    void SetFirstTab(const ListTable& aFirstTab);
    void GetFirstTab(ListTable& aFirstTab) const;
    void SetSecondTab(const TreeTable& aSecondTab);
    void GetSecondTab(TreeTable& aSecondTab) const;
    void setColumnHeaders(const QStringList& aColHead);
    void setColumnAlign(const QList<int>& aColAlign);
    void setColumnWidth(const QList<int>& aColWidth);

    // How the last showing ended.
    LastActionEnum LastAction() const { return lastAction_; }
    void setLastAction(LastActionEnum action) { lastAction_ = action; }

    // The check boxes as stored in the per-user settings under `strRegSection`.
    void LoadCheckedItems(const QString& strRegSection);
    void SaveCheckedItems(const QString& strRegSection);

    // The window's own properties; each loads the window first.
    void setCaption(const QString& caption);
    void setHelpContextID(int id);
    int HelpContextID() const { return helpContextId_; }
    void setServerCaption(const QString& caption);
    void setFirstTabCaption(const QString& caption);
    // The index check box: 1 checked, 0 not.
    int chkIndexValue();

    // The window's load: runs once, filling the list and the tree from the tables.
    void ensureLoaded();
    bool isLoaded() const { return loaded_; }

    // What the buttons, the list header and the tree's check boxes do.
    void cmdReport_Click();
    void cmdClose_Click();
    void cmdSelAll_Click();
    void cmdSelNone_Click();
    // `column` counts from 1.
    void lstCubes_ColumnClick(int column);
    // The rule that runs when the user checks or unchecks a section.
    void tvInformation_NodeCheck(QTreeWidgetItem* node);

    // The column the list is sorted by (counting from 1; -1 before any sorting), its order, and the
    // sort picture a column header shows ("asc", "desc" or empty; column counts from 1).
    std::int16_t SortColumn() const { return sortColumn_; }
    Qt::SortOrder SortOrder() const { return sortOrder_; }
    QString headerImage(int column) const;

    // The tree node with this key, or none.
    QTreeWidgetItem* nodeByKey(const QString& key) const;

    // The help file that F1 opens, beside the program's folder.
    static QString helpFilePath();
    // Opens the help file at `path` when it exists; says so, naming the file, when the desktop has no
    // program to show it.
    static void showHelpFile(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void Form_Load();
    void fillList();
    void fitColumns();
    void fillTree();
    void readTablesBack();
    void setAllChecks(bool checked);
    void showHelp();
    static QString settingsKey(const QTreeWidgetItem* node);

    QTabWidget* tabInfo;
    QTreeWidget* lstCubes;
    ImageList* imlSort;
    QTreeWidget* tvInformation;
    QCheckBox* chkIndex;
    QGroupBox* frConnection;
    QLabel* lblServer;
    QPushButton* cmdSelAll;
    QPushButton* cmdSelNone;
    QPushButton* cmdReport;
    QPushButton* cmdClose;

    ListTable firstTab_;
    bool hasFirstTab_ = false;
    TreeTable secondTab_;
    bool hasSecondTab_ = false;
    QStringList colHead_;
    QList<int> colAlign_;
    QList<int> colWidth_;
    LastActionEnum lastAction_ = laNone;
    std::int16_t sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    int helpContextId_ = 0;
    bool loaded_ = false;
    // Check boxes set by the dialog itself do not run the section rule.
    int quiet_ = 0;
};

} // namespace cubereports
