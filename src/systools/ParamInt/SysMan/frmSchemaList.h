#pragma once

#include "parammodel/Types.h"

#include <QDialog>
#include <QString>

class ClosingQuestion;
class QPushButton;
class QTreeWidget;

// The schemas of one cluster, each with a check box (whether the cluster loads it) and its two
// directories. It edits the cluster dialog's working schema list, and only when the administrator
// keeps the changes.
class frmSchemaList : public QDialog {
    Q_OBJECT
public:
    explicit frmSchemaList(QWidget* parent = nullptr);

    // Set by the opener before showing: the working list to edit, whether the cluster uses FTP, and
    // the cluster's name for the directories dialog's caption.
    parammodel::VYXSchemasPtr objVYXSchemas;
    bool m_bUseFTP = false;
    QString m_sClusterSchemas;

    // Runs when the dialog is shown: the columns and one row per schema.
    void Form_Load();

    void cmdOk_Click();
    void cmdCancel_Click();
    // Edits the directories of the selected row; nothing without a selected row.
    void cmdChangeDir_Click();

    // The close flow: true when the dialog may close (nothing changed, or the answer was Yes or No).
    bool QueryUnload();
    void done(int result) override;

private:
    void SchemasToList(const parammodel::VYXSchemasPtr& list);
    void ListToSchemas(const parammodel::VYXSchemasPtr& list) const;

    QTreeWidget* lstSchemas;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QPushButton* cmdChangeDir;
    ClosingQuestion* closingQuestion_;
    bool save_ = false;
};
