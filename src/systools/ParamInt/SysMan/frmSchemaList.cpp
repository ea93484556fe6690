/*
 * Edits one cluster's schemas in a three-column list with a check box per row. Form_Load rebuilds
 * the rows from objVYXSchemas each time the program shows the dialog, and ListToSchemas writes
 * rows into a schema list. A row's directories change only through the frmDirectories dialog.
 * Closing ends in done, which asks QueryUnload: it builds a fresh list from the rows and compares
 * it with objVYXSchemas, then copies the rows into objVYXSchemas when OK was pressed or the
 * administrator answers Yes. save_ is the only state that links the OK button to that close flow.
 */
#include "frmSchemaList.h"

#include "ClosingQuestion.h"
#include "frmDirectories.h"

#include "host/Environment.h"
#include "host/FormFit.h"
#include "host/Guard.h"
#include "host/MessageBox.h"
#include "host/WindowActivation.h"
#include "parammodel/VYXSchemas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The item data role under which column 0 of each row also keeps the schema's name.
constexpr int KeyRole = Qt::UserRole;
}

frmSchemaList::frmSchemaList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSchemaList"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lstSchemas = new QTreeWidget(this);
    lstSchemas->setObjectName(QStringLiteral("lstSchemas"));
    lstSchemas->setRootIsDecorated(false);
    lstSchemas->setUniformRowHeights(true);
    lstSchemas->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSchemas->setFixedSize(host::twipsToPixels(11400), host::twipsToPixels(3600));
    // Schema names and folders are the administrators' own and can be long: each column is as wide
    // as its longest value, and the list scrolls sideways to them.
    host::scrollSideways(lstSchemas);

    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdChangeDir = new QPushButton(QStringLiteral("Edit Directories..."), this);
    cmdChangeDir->setObjectName(QStringLiteral("cmdChangeDir"));
    // No button becomes the default when it has focus, so Enter presses none of them.
    for (QPushButton* button : {cmdOk, cmdCancel, cmdChangeDir})
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdChangeDir);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstSchemas);
    layout->addLayout(buttons);
    // The dialog takes the size of the fixed-size list plus the button row, and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdChangeDir, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdChangeDir_Click(); }); });
    // A double-click makes the row current first, so it edits the row that was double-clicked,
    // just as the button does.
    connect(lstSchemas, &QTreeWidget::itemDoubleClicked, this,
            [this] { host::guarded([this] { cmdChangeDir_Click(); }); });
    closingQuestion_ = new ClosingQuestion(this);
    // Loads afresh each time it is shown; restored from the task bar, it keeps what the user changed.
    host::whenShownByProgram(this, [this] { Form_Load(); });
}

void frmSchemaList::Form_Load()
{
    // Clearing drops the rows of an earlier showing, so edits that were not kept do not come back.
    lstSchemas->clear();
    lstSchemas->setHeaderLabels({QStringLiteral("Schemas"), QStringLiteral("VYX Read Directory (Broadbase Server)"),
                                 QStringLiteral("FilePool Directory (Quor Server)")});
    lstSchemas->header()->setVisible(true);
    lstSchemas->setColumnWidth(0, host::twipsToPixels(3000));
    lstSchemas->setColumnWidth(1, host::twipsToPixels(4000));
    lstSchemas->setColumnWidth(2, host::twipsToPixels(4000));
    SchemasToList(objVYXSchemas);
    // The columns start at 3000, 4000 and 4000 twips, then widen to their longest values.
    host::fitColumnsToValues(lstSchemas);
    // Clears an OK left over from an earlier showing, so that closing asks again.
    save_ = false;
}

void frmSchemaList::SchemasToList(const parammodel::VYXSchemasPtr& list)
{
    // Without a list the dialog shows no rows.
    if (!list)
        return;
    for (const parammodel::VYXSchemaPtr& schema : *list) {
        auto* row = new QTreeWidgetItem(lstSchemas, {schema->Name(), schema->ReadDir(), schema->FilePoolDir()});
        row->setData(0, KeyRole, schema->Name());
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, schema->Selected() ? Qt::Checked : Qt::Unchecked);
    }
}

// Each row updates the schema that GetOrAdd returns for the row's name, and rows for which it
// returns none are skipped. Schemas that no row names are left as they are.
void frmSchemaList::ListToSchemas(const parammodel::VYXSchemasPtr& list) const
{
    for (int i = 0; i < lstSchemas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lstSchemas->topLevelItem(i);
        const parammodel::VYXSchemaPtr schema = list->GetOrAdd(row->text(0));
        if (!schema)
            continue;
        schema->setSelected(row->checkState(0) == Qt::Checked);
        schema->setReadDir(row->text(1));
        schema->setFilePoolDir(row->text(2));
    }
}

void frmSchemaList::cmdOk_Click()
{
    // With save_ set, QueryUnload keeps any changes without asking.
    save_ = true;
    close();
}

void frmSchemaList::cmdCancel_Click()
{
    close();
}

void frmSchemaList::cmdChangeDir_Click()
{
    // Needs a row that is both current and selected, so a current row whose selection was cleared
    // does nothing.
    QTreeWidgetItem* row = lstSchemas->currentItem();
    if (!row || !row->isSelected())
        return;
    frmDirectories directories(this);
    directories.m_sVYXReadDir = row->text(1);
    directories.m_sFilePoolDir = row->text(2);
    directories.m_bUseFTP = m_bUseFTP;
    directories.setWindowTitle(QStringLiteral("Change Directories for schema: ") + row->text(0) +
                               QStringLiteral(" For cluster: ") + m_sClusterSchemas);
    directories.exec();
    // The row changes only when the directories dialog reports a change, and the columns are then
    // refitted to the new paths.
    if (directories.DirChanged) {
        row->setText(1, directories.m_sVYXReadDir);
        row->setText(2, directories.m_sFilePoolDir);
        host::fitColumnsToValues(lstSchemas);
    }
}

bool frmSchemaList::QueryUnload()
{
    // save_ is cleared at once, so if this close is refused the next close asks again.
    const bool saving = save_;
    save_ = false;
    if (!objVYXSchemas)
        return true;
    // The rows go into a new list, so the comparison leaves the working list untouched.
    auto edited = std::make_shared<parammodel::VYXSchemas>();
    ListToSchemas(edited);
    if (edited->EqualSchemas(objVYXSchemas))
        return true;
    // Example: Cancel pressed after a box was ticked. The lists differ and the question is asked.
    // Cancel keeps the dialog open, No closes it without copying, and Yes copies the rows and
    // closes.
    const int answer = saving ? host::mb::Yes
                              : closingQuestion_->ask(QStringLiteral("Do you want to keep your changes?"),
                                                      host::mb::YesNoCancel | host::mb::Exclamation);
    if (answer == host::mb::Cancel)
        return false;
    if (answer == host::mb::Yes)
        ListToSchemas(objVYXSchemas);
    return true;
}

void frmSchemaList::done(int result)
{
    // A failure while closing keeps the dialog, and with it the administrator's changes.
    bool mayClose = false;
    // If QueryUnload throws, mayClose stays false and the dialog stays open.
    host::guarded([&] { mayClose = QueryUnload(); });
    if (mayClose)
        QDialog::done(result);
}
