/*
 * Builds the cluster dialog entirely in code, placing every widget by twip coordinates converted
 * to pixels, and gives it a fixed size that changes only when the labels need more room or the
 * remote-system frame is shown or hidden. Form_Load runs once on first show. It fills the fields
 * from objVYXClust and makes schemas_, the working list that both the schema dialog and a save
 * use. FocusCheck objects run the per-field checks as the focus leaves a field. Closing always
 * goes through done → QueryUnload, which compares the fields with the stored cluster and asks
 * whether to save. A save runs CheckForm, then SaveCluster, which replaces the stored cluster on
 * the server in one transaction and updates the model only after the commit.
 */
#include "frmCluster.h"

#include "ClosingQuestion.h"
#include "FocusCheck.h"
#include "SysManDialogs.h"
#include "SysManModule.h"
#include "frmPreview.h"
#include "frmSchemaList.h"

#include "host/BusyCursor.h"
#include "host/Environment.h"
#include "host/FormFit.h"
#include "host/Error.h"
#include "host/Guard.h"
#include "host/MessageBox.h"
#include "parammodel/ClusterName.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXClusters.h"
#include "parammodel/VYXProperties.h"
#include "parammodel/VYXSchemas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QValidator>
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <optional>

namespace {

// Joins the lines of multi-line message texts.
const QString crlf = QStringLiteral("\r\n");

// The dialog's size with the remote-system frame shown, and the frame's height, in twips.
constexpr int formWidth = 7680;
constexpr int formHeight = 5595;
// The cluster frame's height includes the nested remote frame; hiding the remote frame subtracts
// systemHeight from both this frame and the dialog.
constexpr int clustersHeight = 4425;
constexpr int systemHeight = 2385;

const QString alphanumericMessage = QStringLiteral("Only alphanumeric characters and underscores are allowed.");
const QString lengthMessage = QStringLiteral("The maximum length is 28 characters");
const QString intervalMessage = QStringLiteral("The interval value must be a positive integer number!");
const QString timeOutMessage = QStringLiteral(
    "The timeout must be given as hours and minutes (hh:mm), with minutes from 00 to 59 and at most 546:07.");
const QString passwordMessage =
    QStringLiteral("Password and Confirm password should be the same.") + crlf + QStringLiteral("Please fill in again.");
const QString ftpMessage =
    QStringLiteral("If Use FTP is selected , the Host Name and Remote OS parameters must have a value.");
const QString noSchemaQuestion = QStringLiteral("You don't have any Schemas selected. Continue?");
const QString nameExistsMessage = QStringLiteral("Cluster name alredy exists!");
const QString saveQuestion = QStringLiteral("Do you want to save your changes?");

// Every layout number in this file is in twips; only this call converts them to pixels.
void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(host::twipsToPixels(left), host::twipsToPixels(top), host::twipsToPixels(width),
                        host::twipsToPixels(height));
}

// Letters typed (or pasted) into the name box become upper case; what else is allowed is checked
// when the box is left.
class UpperCaseLetters : public QValidator {
public:
    using QValidator::QValidator;
    // Only ASCII a–z are changed and the length never changes, so the cursor position stays valid.
    // Returning Acceptable every time means the validator never blocks typing, e.g. "ab_1" becomes
    // "AB_1".
    State validate(QString& input, int&) const override
    {
        for (QChar& c : input) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = c.toUpper();
        }
        return Acceptable;
    }
};

// host::Error carries its own description; any other exception falls back to what(), decoded as
// local 8-bit text.
QString describe(const std::exception& error)
{
    if (const auto* hostError = dynamic_cast<const host::Error*>(&error))
        return hostError->description();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

frmCluster::frmCluster(ado::Connection& cnBBconn, QWidget* parent)
    : QDialog(parent), server(SysMan::ModelClusterServer(cnBBconn))
{
    setObjectName(QStringLiteral("frmCluster"));
    setWindowTitle(QStringLiteral("Configure Cluster"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    frmConnection = new QGroupBox(QStringLiteral("Broadbase Server:"), this);
    frmConnection->setObjectName(QStringLiteral("frmConnection"));
    place(frmConnection, 120, 60, 7440, 615);
    lblServer = new QLabel(frmConnection);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    lblServer->setTextFormat(Qt::PlainText);
    place(lblServer, 240, 300, 7000, 255);

    fraClusters = new QGroupBox(QStringLiteral("Cluster Parameters"), this);
    fraClusters->setObjectName(QStringLiteral("fraClusters"));
    place(fraClusters, 120, 780, 5895, clustersHeight);

    auto label = [](QWidget* parent, const char* name, const QString& caption, int left, int top) {
        auto* l = new QLabel(caption, parent);
        l->setObjectName(QString::fromLatin1(name));
        place(l, left, top, 2340, 255);
        return l;
    };
    auto lineEdit = [](QWidget* parent, const char* name, int left, int top, int width) {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QString::fromLatin1(name));
        place(edit, left, top, width, 315);
        return edit;
    };

    Label8 = label(fraClusters, "Label8", QStringLiteral("Clustername"), 240, 390);
    txtClusterName = lineEdit(fraClusters, "txtClusterName", 2640, 330, 3135);
    // Text typed or pasted beyond this length is cut off, so the length check later only catches
    // text that arrives some other way.
    txtClusterName->setMaxLength(parammodel::MaxClusterNameLength);
    txtClusterName->setValidator(new UpperCaseLetters(txtClusterName));
    lblInterval = label(fraClusters, "lblInterval", QStringLiteral("Interval (minutes)"), 240, 810);
    txtInterval = lineEdit(fraClusters, "txtInterval", 2640, 750, 1095);
    txtInterval->setAlignment(Qt::AlignRight);
    lblTimeOut = label(fraClusters, "lblTimeOut", QStringLiteral("Timeout (hh:mm)"), 240, 1230);
    txtTimeOut = lineEdit(fraClusters, "txtTimeOut", 2640, 1170, 1095);
    // ":" has no hour digits before the colon, so the mask starts at the two-digit minimum,
    // "00:00".
    setTimeOutText(QStringLiteral(":"));
    chkFtp = new QCheckBox(QStringLiteral("Use FTP"), fraClusters);
    chkFtp->setObjectName(QStringLiteral("chkFtp"));
    place(chkFtp, 240, 1590, 2000, 255);

    fraSystem = new QGroupBox(QStringLiteral("Remote System Parameters"), fraClusters);
    fraSystem->setObjectName(QStringLiteral("fraSystem"));
    place(fraSystem, 120, 1920, 5655, systemHeight);
    Label10 = label(fraSystem, "Label10", QStringLiteral("Remote Operating System"), 120, 390);
    cmbRemoteOs = new QComboBox(fraSystem);
    cmbRemoteOs->setObjectName(QStringLiteral("cmbRemoteOs"));
    // Not editable, so the remote OS can only be one of the listed values.
    cmbRemoteOs->setEditable(false);
    place(cmbRemoteOs, 2520, 330, 1500, 315);
    Label11 = label(fraSystem, "Label11", QStringLiteral("Hostname"), 120, 780);
    txtHostName = lineEdit(fraSystem, "txtHostName", 2520, 720, 3015);
    Label12 = label(fraSystem, "Label12", QStringLiteral("Username"), 120, 1170);
    txtUserName = lineEdit(fraSystem, "txtUserName", 2520, 1110, 3015);
    Label13 = label(fraSystem, "Label13", QStringLiteral("Password"), 120, 1560);
    txtPassWord = lineEdit(fraSystem, "txtPassWord", 2520, 1500, 3015);
    host::makePasswordBox(txtPassWord);
    Label14 = label(fraSystem, "Label14", QStringLiteral("Confirm Password"), 120, 1950);
    txtConfPass = lineEdit(fraSystem, "txtConfPass", 2520, 1890, 3015);
    host::makePasswordBox(txtConfPass);

    auto button = [this](const char* name, const QString& caption, int top) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // With autoDefault off, Enter in a box does not press one of the buttons.
        b->setAutoDefault(false);
        place(b, 6135, top, 1335, 375);
        return b;
    };
    Schemas = button("Schemas", QStringLiteral("Schemas ..."), 900);
    cmdPreview = button("cmdPreview", QStringLiteral("&Preview..."), 1380);
    cmdOk = button("cmdOk", QStringLiteral("&Save"), 2100);
    cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"), 2580);

    // The base size must be set first, because WidenLabelColumn adds its extra width to the
    // current width.
    setFixedSize(host::twipsToPixels(formWidth), host::twipsToPixels(formHeight));
    WidenLabelColumn();

    // Handlers that may throw are wrapped in host::guarded; Save and Cancel only call close, and
    // done guards the close flow itself.
    connect(chkFtp, &QCheckBox::clicked, this, [this] { host::guarded([this] { chkFtp_Click(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    // Cancel is the dialog's cancel button: Esc closes the same way.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { host::guarded([this] { cmdPreview_Click(); }); });
    connect(Schemas, &QPushButton::clicked, this, [this] { host::guarded([this] { Schemas_Click(); }); });

    // The confirm-password check always returns true, so the focus may leave even on a mismatch;
    // CheckPasswords then moves the focus back to the password itself.
    focusChecks_ << new FocusCheck(txtClusterName, [this] { return txtClusterName_Validate(); })
                 << new FocusCheck(txtInterval, [this] { return txtInterval_Validate(); })
                 << new FocusCheck(txtTimeOut, [this] { return txtTimeOut_Validate(); })
                 << new FocusCheck(txtConfPass, [this] {
                        txtConfPass_LostFocus();
                        return true;
                    });
    closingQuestion_ = new ClosingQuestion(this);
}

frmCluster::~frmCluster() = default;

// The labels stand in a column left of the boxes. Where this desktop's font needs more room for a
// label than the column gives, the boxes move right by the difference, and the frames, the buttons
// beside them and the dialog with them, so that the arrangement stays as it is.
void frmCluster::WidenLabelColumn()
{
    // `extra` is the largest shortfall among the labels. For example, a label needing 180 px in a
    // 156 px column gives 24, so every box and button moves 24 px right and the frames and the
    // dialog widen by 24. The shortfall is measured before the labels are fitted.
    const QList<QLabel*> labels = {Label8, lblInterval, lblTimeOut, Label10, Label11, Label12, Label13, Label14};
    int extra = 0;
    for (QLabel* label : labels)
        extra = std::max(extra, label->sizeHint().width() - label->width());
    for (QLabel* label : labels)
        host::fitWidth(label);
    if (extra <= 0)
        return;
    // The buttons are moved as well, because the cluster frame they stand beside grows by the same
    // amount.
    for (QWidget* box : std::initializer_list<QWidget*>{txtClusterName, txtInterval, txtTimeOut, cmbRemoteOs, txtHostName,
                                                        txtUserName, txtPassWord, txtConfPass, Schemas, cmdPreview, cmdOk,
                                                        cmdCancel})
        box->move(box->x() + extra, box->y());
    for (QWidget* frame : std::initializer_list<QWidget*>{frmConnection, lblServer, fraClusters, fraSystem})
        frame->resize(frame->width() + extra, frame->height());
    setFixedSize(width() + extra, height());
}

void frmCluster::setServerName(const QString& name)
{
    lblServer->setText(name);
}

void frmCluster::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // loaded_ keeps Form_Load to the first show; later shows of the same dialog keep the fields as
    // they are.
    if (!loaded_) {
        loaded_ = true;
        host::guarded([this] { Form_Load(); });
    }
}

void frmCluster::Form_Load()
{
    // loading_ stops chkFtp_Click from resizing while the fields are being filled.
    save_ = false;
    loading_ = true;
    // An opener that set no model or cluster gets empty new objects.
    if (!objVYXProps)
        objVYXProps = std::make_shared<parammodel::VYXProperties>();
    if (!objVYXClust)
        objVYXClust = std::make_shared<parammodel::VYXCluster>();

    // The edited cluster's own list comes to hold every schema of the warehouse.
    const parammodel::VYXSchemasPtr own = objVYXClust->schemas();
    for (const parammodel::VYXSchemaPtr& schema : *objVYXProps->schemas()) {
        if (!own->SchemaNameExists(schema->Name()))
            schema->CopySchema(own->Add(schema->Name()));
    }
    // A separate list object, filled from the cluster's own list, is what the schema dialog edits
    // and what a save writes; objVYXClust's list stays the stored state that QueryUnload compares
    // against.
    schemas_ = std::make_shared<parammodel::VYXSchemas>();
    own->CopySchemas(schemas_);

    ClusterToForm(*objVYXClust);
    // Only 0 hides the frame, although the check box is set only for 1.
    if (objVYXClust->UseFTPInt() == 0)
        HideRemoteFrame();
    // Centred once it has the height it shows with, the remote frame hidden or not.
    SysMan::CenterOnMainWindow(this);
    loading_ = false;
}

void frmCluster::setTimeOutText(const QString& text)
{
    // Two hour digits as a rule; a longer stored time-out gets the digits it needs.
    const int hourDigits = std::max<int>(2, int(text.indexOf(QLatin1Char(':'))));
    txtTimeOut->setInputMask(QString(hourDigits, QLatin1Char('0')) + QStringLiteral(":00; "));
    txtTimeOut->setText(text);
}

void frmCluster::ClusterToForm(const parammodel::VYXCluster& cluster)
{
    // Restoring the earlier flag instead of clearing it keeps Form_Load's own loading_ in force
    // when it calls this.
    const bool wasLoading = loading_;
    loading_ = true;
    txtClusterName->setText(cluster.ClusterName());
    chkFtp->setChecked(cluster.UseFTPInt() == 1);
    txtHostName->setText(cluster.HostName());
    txtUserName->setText(cluster.UserName());
    txtPassWord->setText(cluster.PassWord());
    txtConfPass->setText(cluster.PassWord());
    setTimeOutText(SysMan::MinutesToHhMm(cluster.TimeOut()));
    txtInterval->setText(QString::number(cluster.InterVal()));
    cmbRemoteOs->clear();
    cmbRemoteOs->addItems(cluster.RemoteOSValues().items());
    // An empty remote OS selects "UNIX"; a value that is not in the list gives index -1, so
    // nothing is selected.
    const QString wanted = cluster.RemoteOs().isEmpty() ? QStringLiteral("UNIX") : cluster.RemoteOs();
    cmbRemoteOs->setCurrentIndex(cmbRemoteOs->findText(wanted));
    loading_ = wasLoading;
}

void frmCluster::FormToCluster(parammodel::VYXCluster& cluster) const
{
    cluster.setClusterName(txtClusterName->text());
    cluster.setUseFTPInt(chkFtp->isChecked() ? 1 : 0);
    cluster.setRemoteOs(cmbRemoteOs->currentText());
    cluster.setHostName(txtHostName->text());
    cluster.setUserName(txtUserName->text());
    cluster.setPassWord(txtPassWord->text());
    // A field that does not convert leaves the cluster's current value in place.
    if (const std::optional<std::int16_t> interval = SysMan::ToInt16(txtInterval->text()))
        cluster.setInterVal(*interval);
    std::int16_t minutes = 0;
    if (SysMan::HhMmToMinutes(txtTimeOut->text(), minutes))
        cluster.setTimeOut(minutes);
}

bool frmCluster::FieldsConvert() const
{
    return SysMan::ToInt16(txtInterval->text()).has_value() && SysMan::IsValidHhMm(txtTimeOut->text());
}

bool frmCluster::CheckNameText(bool wholeRule)
{
    // The pattern also accepts an empty name; only the whole-name rule, used when saving, can
    // refuse that. The checks go characters, then length, then the whole rule, and the first
    // failure stops.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_]*$"));
    const QString name = txtClusterName->text();
    if (!allowed.match(name).hasMatch()) {
        host::msgBox(alphanumericMessage, host::mb::Exclamation);
        return false;
    }
    if (name.size() > parammodel::MaxClusterNameLength) {
        host::msgBox(lengthMessage, host::mb::Exclamation);
        return false;
    }
    if (wholeRule) {
        const QString error = parammodel::ClusterNameError(name);
        if (!error.isEmpty()) {
            host::msgBox(error, host::mb::Exclamation);
            return false;
        }
    }
    return true;
}

bool frmCluster::CheckInterval()
{
    const std::optional<std::int16_t> interval = SysMan::ToInt16(txtInterval->text());
    // Zero and negative intervals are refused as well as text that does not convert.
    if (!interval || *interval <= 0) {
        host::msgBox(intervalMessage, host::mb::Critical);
        return false;
    }
    // The text is rewritten from the parsed number, so the field shows exactly what will be
    // stored.
    txtInterval->setText(QString::number(*interval));
    return true;
}

bool frmCluster::CheckTimeOut(bool tellUser)
{
    if (SysMan::IsValidHhMm(txtTimeOut->text()))
        return true;
    // When the focus leaves the field the check is silent and only keeps the focus in it; a save
    // shows the message.
    if (tellUser)
        host::msgBox(timeOutMessage, host::mb::Exclamation);
    return false;
}

bool frmCluster::CheckPasswords()
{
    if (txtConfPass->text() == txtPassWord->text())
        return true;
    host::msgBox(passwordMessage, host::mb::Critical);
    // On a mismatch both boxes are cleared, so the administrator types the password twice again.
    txtPassWord->clear();
    txtConfPass->clear();
    FocusCheck::moveFocus(txtPassWord);
    return false;
}

bool frmCluster::txtClusterName_Validate()
{
    return CheckNameText(false);
}

bool frmCluster::txtInterval_Validate()
{
    return CheckInterval();
}

bool frmCluster::txtTimeOut_Validate()
{
    return CheckTimeOut(false);
}

void frmCluster::txtConfPass_LostFocus()
{
    CheckPasswords();
}

bool frmCluster::CheckFields()
{
    // The checks run in a fixed order (name, interval, time-out, passwords) and stop at the first
    // failure, so only one message shows.
    if (!CheckNameText(true)) {
        FocusCheck::moveFocus(txtClusterName);
        return false;
    }
    if (!CheckInterval()) {
        FocusCheck::moveFocus(txtInterval);
        return false;
    }
    if (!CheckTimeOut(true)) {
        FocusCheck::moveFocus(txtTimeOut);
        return false;
    }
    return CheckPasswords();
}

bool frmCluster::FTPParamCheck(bool useFtp) const
{
    // The remote fields are required only when FTP is on.
    return !useFtp || (!cmbRemoteOs->currentText().isEmpty() && !txtHostName->text().isEmpty());
}

bool frmCluster::CheckForm()
{
    if (!CheckFields())
        return false;
    if (!FTPParamCheck(chkFtp->isChecked())) {
        host::msgBox(ftpMessage, host::mb::OkOnly);
        return false;
    }
    // With no schema selected, Yes continues the save and No refuses it.
    if (!schemas_->AnySelected() &&
        host::msgBox(noSchemaQuestion, host::mb::YesNo | host::mb::Exclamation) == host::mb::No)
        return false;
    const QString name = txtClusterName->text();
    // When editing (Operation 0), keeping the cluster's own stored name, compared without regard
    // to case, is not a clash; for a new cluster every existing name is a clash. For example,
    // editing "LOAD1" and keeping "load1" passes.
    const bool ownName = Operation == 0 && name.compare(objVYXClust->ClusterName(), Qt::CaseInsensitive) == 0;
    if (objVYXProps->Clusters()->ClusterNameExists(name) && !ownName) {
        host::msgBox(nameExistsMessage, host::mb::OkOnly);
        FocusCheck::moveFocus(txtClusterName);
        return false;
    }
    return true;
}

bool frmCluster::SaveCluster()
{
    // The replacement is built from the fields and the working schema list, not from objVYXClust.
    const auto replacement = std::make_shared<parammodel::VYXCluster>();
    FormToCluster(*replacement);
    replacement->setSchemas(schemas_);

    // The stored version goes and the new one comes in one transaction: whatever fails, the server
    // keeps what it had, and the administrator can try again.
    QString failure;
    QString warning;
    {
        // The busy cursor ends with this block, before any message box shows.
        host::BusyCursor busy;
        bool committed = false;
        try {
            server.beginTrans();
            // An edit deletes the stored cluster before writing the new one; a new cluster only
            // writes.
            if (Operation == 0) {
                bool rowsDeleted = false;
                const QString deleted = server.DeleteFromBB(*objVYXClust, rowsDeleted);
                if (!deleted.isEmpty()) {
                    if (rowsDeleted)
                        warning = deleted;  // only the script was missing
                    else
                        failure = deleted;
                }
            }
            if (failure.isEmpty())
                failure = server.obj2BB(*replacement);
            // The commit happens only when both the delete and the write returned no failure text.
            if (failure.isEmpty()) {
                server.commitTrans();
                committed = true;
            }
        } catch (const std::exception& error) {
            failure = QStringLiteral("Error connecting to Broadbase server") + crlf + describe(error);
        }
        // The rollback runs on every path that did not commit, including exceptions from the
        // server calls.
        if (!committed) {
            try {
                server.rollbackTrans();
            } catch (const std::exception&) {
                // The connection drops an unfinished transaction anyway.
            }
        }
    }
    if (!failure.isEmpty()) {
        host::msgBox(failure, host::mb::Exclamation);
        return false;
    }
    if (!warning.isEmpty())
        host::msgBox(warning, host::mb::Exclamation);

    const parammodel::VYXClustersPtr clusters = objVYXProps->Clusters();
    // The model changes only after the commit. When editing, the old entry is removed by its old
    // name first, so a rename leaves no stale cluster.
    if (Operation == 0 && clusters->ClusterNameExists(objVYXClust->ClusterName()))
        clusters->Delete(objVYXClust->ClusterName());
    parammodel::VYXClusterPtr saved = clusters->Add(txtClusterName->text());
    // When Add gives no object, the existing entry of that name is used instead.
    if (!saved)
        saved = clusters->Item(txtClusterName->text());
    FormToCluster(*saved);
    saved->setSchemas(schemas_);
    // After this the stored cluster equals the fields, so the close that follows finds no change.
    objVYXClust = saved;
    return true;
}

void frmCluster::ShowRemoteFrame()
{
    // The guard keeps repeated calls from resizing twice; hiding twice would otherwise shrink the
    // dialog by two frame heights.
    if (!fraSystem->isHidden())
        return;
    fraSystem->show();
    const int grow = host::twipsToPixels(systemHeight);
    fraClusters->resize(fraClusters->width(), fraClusters->height() + grow);
    setFixedSize(width(), height() + grow);
}

void frmCluster::HideRemoteFrame()
{
    if (fraSystem->isHidden())
        return;
    fraSystem->hide();
    const int shrink = host::twipsToPixels(systemHeight);
    fraClusters->resize(fraClusters->width(), fraClusters->height() - shrink);
    setFixedSize(width(), height() - shrink);
}

void frmCluster::chkFtp_Click()
{
    // Clicks while loading, or before the dialog is visible, change nothing; Form_Load sets the
    // frame from the stored flag instead.
    if (loading_ || !isVisible())
        return;
    if (chkFtp->isChecked())
        ShowRemoteFrame();
    else
        HideRemoteFrame();
}

void frmCluster::cmdOk_Click()
{
    // save_ makes QueryUnload skip the question and go straight to the checks and the save.
    save_ = true;
    close();
}

void frmCluster::cmdCancel_Click()
{
    close();
}

void frmCluster::cmdPreview_Click()
{
    // Only the interval and time-out are checked here, because FormToCluster needs them to
    // convert; the name and passwords do not affect the preview.
    FocusCheck::cancelAll(focusChecks_);
    if (!CheckInterval()) {
        FocusCheck::moveFocus(txtInterval);
        return;
    }
    if (!CheckTimeOut(true)) {
        FocusCheck::moveFocus(txtTimeOut);
        return;
    }
    const auto cluster = std::make_shared<parammodel::VYXCluster>();
    FormToCluster(*cluster);
    cluster->setSchemas(schemas_);
    // The window shows the script as the server gets it, but never the FTP password.
    cluster->setPassWord(QString(cluster->PassWord().size(), QLatin1Char('*')));
    frmPreview preview(this);
    preview.setText(cluster->BBScript());
    preview.exec();
}

void frmCluster::Schemas_Click()
{
    // The list needs none of the fields' values; a field left with a bad value is caught on saving.
    FocusCheck::cancelAll(focusChecks_);
    frmSchemaList list(this);
    list.m_bUseFTP = chkFtp->isChecked();
    // The schema dialog gets the working list's pointer, so its selections land in schemas_ and
    // count for the change test and the save.
    list.objVYXSchemas = schemas_;
    list.m_sClusterSchemas = txtClusterName->text();
    list.setWindowTitle(QStringLiteral("Selected schemas for cluster: ") + txtClusterName->text());
    list.exec();
}

bool frmCluster::QueryUnload()
{
    // save_ is read and cleared at once, so a refused save does not make the next close save
    // without asking.
    const bool saving = save_;
    save_ = false;
    FocusCheck::cancelAll(focusChecks_);
    if (!objVYXClust || !schemas_)
        return true;  // never loaded: nothing to keep

    // A field that does not convert cannot equal what is stored.
    bool changed = true;
    if (FieldsConvert()) {
        const auto edited = std::make_shared<parammodel::VYXCluster>();
        FormToCluster(*edited);
        edited->setSchemas(schemas_);
        changed = !edited->EqualCluster(objVYXClust);
    }
    if (!changed)
        return true;

    // Save answers Yes without asking; otherwise Cancel keeps the dialog, No closes without
    // saving, and Yes saves.
    const int answer =
        saving ? host::mb::Yes : closingQuestion_->ask(saveQuestion, host::mb::YesNoCancel | host::mb::Exclamation);
    if (answer == host::mb::Cancel)
        return false;
    if (answer == host::mb::No)
        return true;
    // A failed check or a refused save keeps the dialog open with its values.
    return CheckForm() && SaveCluster();
}

void frmCluster::done(int result)
{
    // A failure while closing keeps the dialog, and with it the administrator's values.
    bool mayClose = false;
    // An exception inside QueryUnload leaves mayClose false, so the dialog stays open.
    host::guarded([&] { mayClose = QueryUnload(); });
    if (mayClose)
        QDialog::done(result);
}
