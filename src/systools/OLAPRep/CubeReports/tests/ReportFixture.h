#pragma once

#include "ScriptedMessageBoxes.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace reportstest {

// Sets an environment variable while it lives and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray previous_;
    bool had_;
};

// An OLAP repository root in a temporary folder, named by QUORVYX_OLAP_ROOT while it lives.
class Repository {
public:
    Repository();
    QString root() const { return dir_.path(); }
    void write(const QString& server, const QString& fileName, const QByteArray& json);
    void remove(const QString& server, const QString& fileName);

private:
    QTemporaryDir dir_;
    ScopedEnv env_;
};

// The fixture server "olapsrv": an empty database first, then "Retail & Co" (two cubes, three shared
// dimensions, four roles) and "Café" (one cube).
void writeFixtureServer(Repository& repository, const QString& server = QStringLiteral("olapsrv"));

// Steps that act on the windows the reports show modally, in place of a user. Each step names the
// window it expects (by object name) and what to do with it; a window shown with no step left is
// closed and fails the test. Installed while it lives.
class ModalScript {
public:
    ModalScript();
    ~ModalScript();
    ModalScript& then(const QString& formName, std::function<void(QWidget&)> step);
    int pending() const { return int(steps_.size()); }

private:
    struct Step {
        QString formName;
        std::function<void(QWidget&)> action;
    };
    void run(QWidget& form);
    std::deque<Step> steps_;
    std::function<void(QWidget&)> previous_;
};

// Everything a report test needs around it: a temporary folder as TEMP, report settings of its own
// (tests run side by side), the
// C locale in UTC with a fixed clock, a recording desktop, scripted message boxes and the fixture
// server.
class ReportTest : public ::testing::Test {
protected:
    ReportTest();
    ~ReportTest() override;

    QString tempPath() const { return temp_.path(); }
    // Files in the temporary folder, sorted.
    QStringList tempFiles() const;

    QTemporaryDir config_;
    QString previousConfig_;
    QTemporaryDir temp_;
    ScopedEnv tempEnv_;
    ScopedEnv tzEnv_;
    Repository repository;
    host::testsupport::RecordingDesktop desktop;
    host::testsupport::ScriptedMessageBoxes boxes;
    ModalScript modal;

private:
    QLocale previousLocale_;
};

// Acting on the selection dialog as a user would.
namespace dialog {
// The list's rows as "database|object|third|fourth".
QStringList listed(QWidget& form);
// Checks the list items of these objects (sub-item 1) and unchecks the others.
void checkObjects(QWidget& form, const QStringList& objects);
// Checks exactly these section rows (parents before their children, as a user would).
void chooseSections(QWidget& form, const QList<int>& rows);
void setIndex(QWidget& form, bool on);
// Checks every object and every section.
void chooseEverything(QWidget& form);
void pressReport(QWidget& form);
void pressClose(QWidget& form);
} // namespace dialog

// Clears the per-user settings of the reports.
void clearReportSettings();

QByteArray readFile(const QString& path);

// A database "Warehouse" of `cubes` cubes "Cube 0001", ..., each with the shared dimensions "Time" and
// "Store", a private dimension, measures, a role and partitions.
QByteArray warehouseDocument(int cubes);

// Compares a page with its golden file in tests/golden (CR LF kept). With QVYX_UPDATE_GOLDEN set,
// writes the golden file instead.
void expectMatchesGolden(const QString& pagePath, const QString& goldenName);

} // namespace reportstest
