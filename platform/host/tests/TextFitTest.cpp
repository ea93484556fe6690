/*
 * Tests the checks that find texts a window cuts off. textsThatDoNotFit walks a shown window and
 * returns one entry per cut, giving where it is, the text, the direction, the room needed and
 * given, and a describe() text. allTextsFit and allTextsFitAtMinimumSize turn those entries into a
 * test result. The later tests apply the form helpers keepTextsWholeAtMinimumSize, scrollSideways
 * and fitColumn and check that the cuts they aim at go away.
 */
#include "TextFit.h"

#include "host/ElidedText.h"
#include "host/FormFit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

using host::testsupport::allTextsFit;
using host::testsupport::allTextsFitAtMinimumSize;
using host::testsupport::textsThatDoNotFit;

namespace {

// Longer than the 60 pixels the squeezed widgets get, so every kind is cut there.
const QString longText = QStringLiteral("A caption that is far too long for the room it gets");

// Each widget kind the check knows, once with room enough (in a layout, which gives it its size hint)
// and once squeezed into a fixed geometry far smaller than its text.
struct Kind {
    // The class name expected in the where of a cut made on this kind.
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;
};

// The tab bar and header kinds are built inside a tab widget and a tree, whose bars hold the
// texts. The tree kind hides its header so that only its item's text is measured.
QList<Kind> kinds()
{
    return {
        {"QLabel", [](QWidget* p) { return new QLabel(longText, p); }},
        {"QPushButton", [](QWidget* p) { return new QPushButton(longText, p); }},
        {"QCheckBox", [](QWidget* p) { return new QCheckBox(longText, p); }},
        {"QRadioButton", [](QWidget* p) { return new QRadioButton(longText, p); }},
        {"QGroupBox", [](QWidget* p) { return new QGroupBox(longText, p); }},
        {"QTabBar",
         [](QWidget* p) {
             auto* tabs = new QTabWidget(p);
             tabs->addTab(new QWidget, longText);
             tabs->addTab(new QWidget, QStringLiteral("Second ") + longText);
             return tabs;
         }},
        {"QHeaderView",
         [](QWidget* p) {
             auto* tree = new QTreeWidget(p);
             tree->setHeaderLabels({longText});
             return tree;
         }},
        {"QTreeWidget",
         [](QWidget* p) {
             auto* tree = new QTreeWidget(p);
             tree->setHeaderHidden(true);
             new QTreeWidgetItem(tree, {longText});
             return tree;
         }},
    };
}

} // namespace

TEST(TextFitTest, EachKindOfTextIsMeasuredAgainstItsRoom)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        QWidget roomy;
        roomy.setObjectName("roomy");
        QWidget* fitting = kind.make(&roomy);
        fitting->setObjectName("fitting");
        (new QVBoxLayout(&roomy))->addWidget(fitting);
        // The layout gives the widget its size hint, and the 800 by 200 pixels added keep every
        // text clear of the edges.
        roomy.resize(roomy.sizeHint() + QSize(800, 200));
        roomy.show();
        EXPECT_TRUE(allTextsFit(&roomy));

        QWidget narrow;
        narrow.setObjectName("narrow");
        narrow.setWindowTitle("Narrow");
        QWidget* squeezed = kind.make(&narrow);
        squeezed->setObjectName("squeezed");
        // Placed by hand with no layout, so nothing grows the widget back to its hint.
        squeezed->setGeometry(0, 0, 60, 120);
        narrow.resize(300, 300);
        narrow.show();
        const auto cuts = textsThatDoNotFit(&narrow);
        ASSERT_FALSE(cuts.isEmpty());
        // A cut's where begins with the top window's object name followed by its title in quotes.
        EXPECT_TRUE(cuts.first().where.startsWith("narrow \"Narrow\": ")) << cuts.first().describe().toStdString();
        EXPECT_TRUE(cuts.first().where.contains(kind.name)) << cuts.first().describe().toStdString();
        // The tab bar kind may report either of its two captions first.
        EXPECT_TRUE(cuts.first().text.startsWith("A caption") || cuts.first().text.startsWith("Second"));
        EXPECT_GT(cuts.first().needed, cuts.first().given);
    }
}

TEST(TextFitTest, AParentThatCutsAWidgetOffCutsItsText)
{
    QWidget window;
    // The frame is 80 pixels wide and the label starts 10 pixels in, so only 70 of the label's
    // pixels show. The cut's given room is therefore 70, even though the label itself has its full
    // size hint.
    auto* frame = new QWidget(&window);
    frame->setGeometry(0, 0, 80, 40);
    auto* label = new QLabel("Remote Operating System", frame);
    label->setObjectName("Label10");
    label->setGeometry(10, 10, label->sizeHint().width(), label->sizeHint().height());
    window.resize(300, 100);
    window.show();

    const auto cuts = textsThatDoNotFit(&window);
    // Only one cut is reported, because the frame itself holds no text.
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts[0].text, "Remote Operating System");
    EXPECT_EQ(cuts[0].direction, "wide");
    EXPECT_EQ(cuts[0].given, 70);
    EXPECT_TRUE(cuts[0].describe().contains("QLabel Label10")) << cuts[0].describe().toStdString();
}

// A window made smaller than its button, which it places itself, cuts the button off wholly: its
// caption gets no room at all.
TEST(TextFitTest, AWidgetTheWindowCutsOffWhollyHasNoRoom)
{
    QWidget window;
    auto* button = new QPushButton("&OK", &window);
    button->setObjectName("cmdOK");
    // At y 60 and 25 pixels high, the button fits inside the 200 by 100 window.
    button->setGeometry(10, 60, 110, 25);
    window.resize(200, 100);
    window.show();
    EXPECT_TRUE(allTextsFit(&window));

    // A window height of 40 now ends above the button's top at 60, so the caption gets no room at
    // all and its given room is 0. Two cuts are reported, and the test checks only the first.
    window.resize(100, 40);
    const auto cuts = textsThatDoNotFit(&window);
    ASSERT_EQ(cuts.size(), 2);
    EXPECT_EQ(cuts[0].text, "&OK");
    EXPECT_EQ(cuts[0].given, 0);
    EXPECT_TRUE(cuts[0].describe().contains("QPushButton cmdOK")) << cuts[0].describe().toStdString();
}

TEST(TextFitTest, TextsLowerThanTheirFontAreCut)
{
    QWidget window;
    auto* button = new QPushButton("&Show advanced >>", &window);
    // 8 pixels are lower than a line of the caption's font, so the cut is marked high, not wide.
    button->setGeometry(0, 0, 300, 8);
    window.resize(320, 60);
    window.show();

    const auto cuts = textsThatDoNotFit(&window);
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts[0].direction, "high");
}

TEST(TextFitTest, MarkedTextsAndHiddenWidgetsArePassedBy)
{
    QWidget window;
    auto* label = new QLabel(longText, &window);
    label->setGeometry(0, 0, 40, 30);
    // Texts marked as elided on purpose, by the widget property or by the item role, are not
    // reported, and neither are hidden widgets, though each is far narrower than its text.
    label->setProperty(host::elidedTextProperty, true);
    auto* hidden = new QPushButton(longText, &window);
    hidden->setGeometry(0, 40, 40, 30);
    hidden->hide();
    auto* tree = new QTreeWidget(&window);
    tree->setHeaderLabels({"Name"});
    tree->setGeometry(0, 80, 120, 100);
    auto* marked = new QTreeWidgetItem(tree, {longText});
    marked->setData(0, host::ElidedTextRole, true);
    window.resize(300, 200);
    window.show();
    EXPECT_TRUE(allTextsFit(&window));

    // Clearing the mark makes that item the only cut.
    marked->setData(0, host::ElidedTextRole, QVariant());
    EXPECT_EQ(textsThatDoNotFit(&window).size(), 1);
}

TEST(TextFitTest, AHeaderWithoutCaptionsIsWastedRoom)
{
    QWidget window;
    window.setObjectName("frmGeneric");
    auto* tree = new QTreeWidget(&window);
    tree->setObjectName("lstCluster");
    // A single column with an empty caption: the header strip takes room yet shows nothing, and
    // this is reported as a cut of its own kind.
    tree->setHeaderLabels({QString()});
    new QTreeWidgetItem(tree, {"SALES_1"});
    tree->setGeometry(0, 0, 200, 150);
    window.resize(220, 170);
    window.show();

    const auto cuts = textsThatDoNotFit(&window);
    ASSERT_EQ(cuts.size(), 1);
    EXPECT_EQ(cuts[0].direction, "empty header");
    EXPECT_TRUE(cuts[0].describe().contains("header strip")) << cuts[0].describe().toStdString();
}

TEST(TextFitTest, RowsOutOfSightAreNotCutButColumnsBeyondTheListAre)
{
    QWidget window;
    auto* tree = new QTreeWidget(&window);
    tree->setHeaderLabels({"Name", "Size"});
    for (int i = 0; i < 50; ++i)
        new QTreeWidgetItem(tree, {QStringLiteral("Row %1").arg(i), "5.10 MB"});
    tree->setGeometry(0, 0, 300, 120);
    tree->setColumnWidth(0, 150);
    tree->setColumnWidth(1, 100);
    window.resize(320, 140);
    window.show();
    EXPECT_TRUE(allTextsFit(&window));

    // The second column now lies beyond the list's right edge: its texts need a scroll bar.
    tree->setColumnWidth(0, 260);
    const auto cuts = textsThatDoNotFit(&window);
    ASSERT_FALSE(cuts.isEmpty());
    // Only texts of the second column may appear among the cuts.
    for (const auto& cut : cuts)
        EXPECT_TRUE(cut.text == "5.10 MB" || cut.text == "Size") << cut.describe().toStdString();
}

// A resizable window whose layout lets it shrink below its texts: tab captions that the tab bar
// shortens or scrolls away, and wrapped texts that get fewer lines than they need. Its start size
// shows them whole; its minimum size does not, until the window keeps its texts whole.
TEST(TextFitTest, AWindowIsCheckedAtItsMinimumSizeAndCanKeepItsTextsWhole)
{
    // Two contents whose texts the layout lets shrink: tab captions and a word-wrapped label.
    const QList<std::pair<const char*, std::function<QWidget*(QWidget*)>>> contents = {
        {"tabs",
         [](QWidget* parent) {
             auto* tabs = new QTabWidget(parent);
             for (const char* caption : {"OLAP Server", "OLAP Cubes", "OLAP Dimensions", "Export"})
                 tabs->addTab(new QWidget, caption);
             return tabs;
         }},
        {"wrapped label",
         [](QWidget* parent) {
             auto* label = new QLabel("Use this option to compare entire schemas to their original versions", parent);
             label->setWordWrap(true);
             return label;
         }},
    };
    for (const auto& [name, make] : contents) {
        SCOPED_TRACE(name);
        // Each content is built twice, without and with keepTextsWholeAtMinimumSize, and only the
        // window that keeps its texts whole passes at its minimum size.
        for (const bool kept : {false, true}) {
            QWidget window;
            window.setObjectName("frmMain");
            auto* layout = new QVBoxLayout(&window);
            layout->addWidget(make(&window));
            layout->addWidget(new QPushButton("E&xit", &window));
            if (kept)
                host::keepTextsWholeAtMinimumSize(&window);
            window.resize(600, 300);
            window.show();
            // Lets the layout settle before the check.
            QApplication::processEvents();
            EXPECT_TRUE(allTextsFit(&window));
            const auto atMinimum = allTextsFitAtMinimumSize(&window);
            // At its start size of 600 by 300 the window shows every text. The minimum-size check
            // fails for the plain window, and its message says the cut happens at the minimum
            // size.
            EXPECT_EQ(bool(atMinimum), kept) << atMinimum.message();
            if (!kept) {
                EXPECT_NE(std::string(atMinimum.message()).find("at its minimum size"), std::string::npos);
            }
            // The minimum-size check resizes the window to its minimum, so it must restore the
            // start size afterwards.
            EXPECT_EQ(window.size(), QSize(600, 300)) << "the window gets its size back";
        }
    }
}

// A list of users' values that scrolls sideways shows them whole: a row beyond the list's right edge
// is no cut there, but a column narrower than its values still is.
TEST(TextFitTest, AListThatScrollsSidewaysNeedsRoomInItsRowsAndColumnsOnly)
{
    // Far wider than either list, as a load folder's path can be.
    const QString path = "/data/quorvyx/load/a very long directory name for the load files of the human resources "
                         "schema/with a second level";
    QWidget window;
    auto* list = new QListWidget(&window);
    list->setObjectName("Dir1");
    list->addItem(path);
    list->setGeometry(0, 0, 200, 100);
    auto* tree = new QTreeWidget(&window);
    tree->setObjectName("lstSchemas");
    tree->setHeaderLabels({"Schemas", "VYX Read Directory (Broadbase Server)"});
    new QTreeWidgetItem(tree, {"WHSHRM12", path});
    tree->setGeometry(0, 110, 300, 100);
    window.resize(320, 220);
    window.show();
    QApplication::processEvents();
    // Before the helpers run there are three cuts: the path in the list, the path in the tree, and
    // the second column's caption beyond the tree's right edge.
    EXPECT_EQ(textsThatDoNotFit(&window).size(), 3) << "the path in both lists and the caption beyond the edge";

    // Once the lists scroll sideways, a row reaching past a list's edge is no longer a cut, so no
    // cut names the list Dir1. The tree's columns of 80 and 120 pixels are still narrower than
    // their texts, so cuts remain.
    host::scrollSideways(list);
    host::scrollSideways(tree);
    tree->setColumnWidth(0, 80);
    tree->setColumnWidth(1, 120);
    QApplication::processEvents();
    const auto cuts = textsThatDoNotFit(&window);
    ASSERT_FALSE(cuts.isEmpty());
    for (const auto& cut : cuts)
        EXPECT_FALSE(cut.where.contains("Dir1")) << cut.describe().toStdString();

    // fitColumn widens each column to its texts. The header then grows longer than the viewport,
    // and every text fits because the rest is reached by scrolling.
    host::fitColumn(tree, 0);
    host::fitColumn(tree, 1);
    QApplication::processEvents();
    EXPECT_GT(tree->header()->length(), tree->viewport()->width());
    EXPECT_TRUE(allTextsFit(&window));
}
