// The export wizard driven by the keyboard alone, as the window system delivers the keys.
#include "TestSupport.h"

#include "cubedefwriter/TQDExportWizard.h"

#include "ScriptedMessageBoxes.h"
#include "WindowEvents.h"
#include "host/WindowRules.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tqdtest;
using host::testsupport::ScriptedMessageBoxes;

namespace {

const QString server = QStringLiteral("OLAPSRV");

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::installWindowRules(*qApp);
        repository.installTrade(server);
        wizard = std::make_unique<TQDExportWizard>(QString());
        wizard->load();
        ASSERT_TRUE(host::testsupport::showActive(*wizard));
    }

    template <class Widget>
    Widget* child(const char* name) const
    {
        auto* widget = wizard->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Keys go where the focus is, as typing does.
    static QWidget* focus()
    {
        QWidget* widget = QApplication::focusWidget();
        EXPECT_NE(widget, nullptr) << "no control has the focus";
        return widget ? widget : QApplication::activeWindow();
    }
    static void type(const QString& text) { QTest::keyClicks(focus(), text); }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focus(), key, modifiers);
    }

    OlapRepository repository;
    QTemporaryDir folder;
    std::unique_ptr<TQDExportWizard> wizard;
};

} // namespace

TEST_F(KeyboardTest, WhatIsTypedFirstGoesIntoTheServerBox)
{
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>("field_machine_name"));
    type(server);
    EXPECT_EQ(child<QLineEdit>("field_machine_name")->text(), server);
}

TEST_F(KeyboardTest, FromTheFirstPageToTheWrittenDocument)
{
    const QString document = QDir(folder.path()).filePath(QStringLiteral("keys.tqd"));
    auto* next = child<QPushButton>("NextButton");
    auto* tabs = child<QTabWidget>("ExportTabs");

    type(server);
    press(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), next) << "Next has the focus once connected";
    for (int page = 1; page <= 3; ++page) {
        press(Qt::Key_Return);
        ASSERT_EQ(tabs->currentIndex(), page);
        ASSERT_EQ(QApplication::focusWidget(), next);
    }
    EXPECT_EQ(next->text(), QStringLiteral("&Finish"));

    // The file name box by its access key, the name, and back to Finish by the same key.
    auto* fileName = child<QLineEdit>("tqd_filename");
    press(Qt::Key_F, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), fileName);
    type(document);
    press(Qt::Key_F, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), next);

    ScriptedMessageBoxes boxes;
    boxes.expect(QStringLiteral("Export Finished"));
    press(Qt::Key_Return);
    EXPECT_EQ(boxes.pending(), 0);
    EXPECT_TRUE(wizard->isUnloaded());
    EXPECT_TRUE(QFile::exists(document));
    EXPECT_TRUE(readFile(document).startsWith("<!DOCTYPE database"));
}

TEST_F(KeyboardTest, AKeyThatMovesTheCubeListShowsTheCubeTheNameIsTypedFor)
{
    child<QLineEdit>("field_machine_name")->setText(server);
    wizard->machineNameLostFocus();
    child<QPushButton>("NextButton")->click();
    auto* cubes = child<QListWidget>("cubeList");
    auto* cubeName = child<QLineEdit>("cubeName");
    auto* exportName = child<QLineEdit>("exportName");
    ASSERT_GE(cubes->count(), 2);
    const QString first = cubes->item(0)->text();
    const QString second = cubes->item(1)->text();

    // The second cube clicked, then Up: the first is the one shown and renamed.
    cubes->setFocus();
    cubes->setCurrentRow(1);
    wizard->cubeListEntryShown();
    ASSERT_EQ(cubeName->text(), second);
    press(Qt::Key_Up);
    ASSERT_EQ(cubes->currentRow(), 0);
    EXPECT_EQ(cubeName->text(), first);
    EXPECT_EQ(exportName->text(), first);

    press(Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), exportName);
    exportName->selectAll();
    type(QStringLiteral("WH2"));
    EXPECT_EQ(wizard->exportNames().Item(first), QStringLiteral("WH2"));
    EXPECT_EQ(wizard->exportNames().Item(second), second);

    // Down again, and the boxes follow.
    cubes->setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(cubeName->text(), second);
    EXPECT_EQ(exportName->text(), second);
    EXPECT_EQ(wizard->exportNames().Item(first), QStringLiteral("WH2"));
}
