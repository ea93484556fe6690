#include "frmCluster.h"
#include "frmSchemaList.h"
#include "frmTimeDimension.h"

#include "ScriptedMessageBoxes.h"
#include "parammodel/VYXCluster.h"
#include "parammodel/VYXProperties.h"
#include "parammodel/VYXSchemas.h"

#include <ado/Connection.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using host::testsupport::ScriptedMessageBoxes;
namespace mb = host::mb;

namespace {

// Types over the whole text of a box, as after selecting it.
void typeOver(QWidget* field, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* spinBox = qobject_cast<QAbstractSpinBox*>(field))
        spinBox->selectAll();
    QTest::keyClicks(field, text);
}

// A dialog that asks before it closes with changes: the field the administrator is in, a change
// made there, and the question; for a field with a check of its own, a text it refuses and the
// message that says so.
struct Dialog {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    const char* field;
    std::function<void(QWidget* field)> change;
    QString question;
    QString refused = {};
    QString refusal = {};
};

// The administrator was in a field, changed it, clicked Cancel (which took the focus) and then
// cancelled the question: the focus is back in the field, and leaving it checks it again.
TEST(CancelledCloseTest, TheFocusGoesBackToTheControlThatHadIt)
{
    ado::Connection conn;  // never opened: nothing is saved
    const auto model = std::make_shared<parammodel::VYXProperties>();
    const auto schemas = std::make_shared<parammodel::VYXSchemas>();
    schemas->Add("WHSSALES");

    const Dialog dialogs[] = {
        {"frmCluster",
         [&] {
             auto dialog = std::make_unique<frmCluster>(conn);
             dialog->objVYXProps = model;
             dialog->objVYXClust = std::make_shared<parammodel::VYXCluster>();
             dialog->objVYXClust->setInterVal(5);
             return dialog;
         },
         "txtInterval", [](QWidget* field) { typeOver(field, "20"); }, "Do you want to save your changes?", "0",
         "The interval value must be a positive integer number!"},
        {"frmTimeDimension",
         [&] {
             auto dialog = std::make_unique<frmTimeDimension>(conn);
             dialog->objVYXProp = model;
             return dialog;
         },
         "txtStart", [](QWidget* field) { typeOver(field, "20000315"); },
         "The settings are changed. Do you want to save the settings?", "20000230",
         "\"20000230\" is not a date. Please type an existing date as YYYYMMDD, for example 20000315."},
        {"frmSchemaList",
         [&] {
             auto dialog = std::make_unique<frmSchemaList>();
             dialog->objVYXSchemas = schemas;
             return dialog;
         },
         "lstSchemas",
         [](QWidget* field) {
             QTreeWidgetItem* row = static_cast<QTreeWidget*>(field)->topLevelItem(0);
             row->setCheckState(0, row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
         },
         "Do you want to keep your changes?"},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        const std::unique_ptr<QDialog> dialog = d.make();
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QWidget* field = dialog->findChild<QWidget*>(d.field);
        field->setFocus(Qt::TabFocusReason);
        d.change(field);
        {
            ScriptedMessageBoxes boxes;
            boxes.expect(d.question, mb::Cancel);
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(boxes.shown().size(), 1);
        }
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), field);

        if (!d.refused.isEmpty()) {
            ScriptedMessageBoxes boxes;
            boxes.expect(d.refusal);
            typeOver(field, d.refused);
            QTest::keyClick(field, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(QApplication::focusWidget(), field);
        }

        ScriptedMessageBoxes boxes;
        boxes.expect(d.question, mb::No);
        dialog->close();
        EXPECT_FALSE(dialog->isVisible());
    }
}

} // namespace
