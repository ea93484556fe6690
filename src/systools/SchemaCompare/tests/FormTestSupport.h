#pragma once

// What the tests of the comparison program's windows share: a private temporary folder (so that the
// work folder is the test's own), the difference program, clean per-user settings, and export
// folders written the way the server writes them.

#include "Core.h"
#include "SchemaCompareSpecific.h"

#include "host/Desktop.h"
#include "host/UserSettings.h"

#include "OdbcSandbox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMap>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace formtest {

// Counts how often a signal was sent.
class SignalCounter {
public:
    template <typename Sender, typename Signal>
    SignalCounter(Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, &context_, [this] { ++count_; });
    }
    int count() const { return count_; }

private:
    QObject context_;
    int count_ = 0;
};

// Types a text into a widget, one key press at a time.
inline void typeInto(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// Clicks a row of a list with the mouse: the press selects it, the release reports the click.
inline void clickRow(QTreeWidget* list, QTreeWidgetItem* row)
{
    const QPointF at = list->visualItemRect(row).center();
    const QPointF global = list->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &release);
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A schema export below root: MASTER.sql and the given files (name -> content).
inline QString makeExport(const QString& root, const QString& schema, const QMap<QString, QByteArray>& files = {})
{
    const QString folder = root + QLatin1Char('/') + schema;
    writeFile(folder + QStringLiteral("/MASTER.sql"), "-- export\r\n");
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFile(folder + QLatin1Char('/') + it.key(), it.value());
    return folder;
}

// One table as the server exports it.
inline QByteArray tableFile(const QString& schema, const QString& table, const QString& columns)
{
    return QStringLiteral("CREATE TABLE \"%1\".\"%2\" (\r\n%3\r\n)\r\n/\r\n").arg(schema, table, columns).toLatin1();
}

// Scripts as the server exports them: name -> body.
inline QByteArray scriptsFile(const QString& schema, const QMap<QString, QString>& scripts)
{
    QString text;
    for (auto it = scripts.cbegin(); it != scripts.cend(); ++it)
        text += QStringLiteral("CREATE OR REPLACE SCRIPT \"%1\".\"%2\"\r\nAS\r\n%3\r\n/\r\n").arg(schema, it.key(), it.value());
    return text.toLatin1();
}

// The per-user settings of the program (and of the logon control's own default application),
// emptied.
inline void clearSettings()
{
    for (const char* application : {"QuorVYXDiff", "QuorVYX"}) {
        const QString file = host::UserSettings(QString::fromLatin1(application)).fileName();
        QFile::remove(file);
    }
}

inline QString settingsText()
{
    return QString::fromUtf8(readFile(host::UserSettings(QStringLiteral("QuorVYXDiff")).fileName()));
}

// The temporary folder of one test, with the work folder below it and the difference program found.
class WorkArea {
public:
    WorkArea()
    {
        previousTmp_ = qgetenv("TMP");
        hadTmp_ = qEnvironmentVariableIsSet("TMP");
        qputenv("TMP", temp_.path().toLocal8Bit());
        ado::testing::OdbcSandbox::instance(); // before any ODBC call of the process
        const QString tools = temp_.path() + QStringLiteral("/tools");
        QDir().mkpath(tools);
        QFile::link(QStringLiteral("/usr/bin/diff"), tools + QStringLiteral("/diff"));
        setDiffFolder(tools);
        // Test programs run side by side: each test keeps its settings in a folder of its own.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, temp_.path() + QStringLiteral("/config"));
        clearSettings();
        setOperationState(StateIdle);
        ResetWorkFolder();
    }
    ~WorkArea()
    {
        UnloadWaitWindow();
        // No window of one test may outlive it.
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->hide();
        setOperationState(StateIdle);
        if (hadTmp_)
            qputenv("TMP", previousTmp_);
        else
            qunsetenv("TMP");
        clearSettings();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    QString path() const { return temp_.path(); }
    // A fresh folder below the test's temporary folder.
    QString folder(const QString& name) const
    {
        const QString result = temp_.path() + QLatin1Char('/') + name;
        QDir().mkpath(result);
        return result;
    }

private:
    QTemporaryDir temp_;
    QByteArray previousTmp_;
    bool hadTmp_ = false;
};

// Leaves an environment variable unset while it lives.
class UnsetVariable {
public:
    explicit UnsetVariable(const char* name) : name_(name), had_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name))
    {
        qunsetenv(name);
    }
    ~UnsetVariable()
    {
        if (had_)
            qputenv(name_, value_);
    }
    UnsetVariable(const UnsetVariable&) = delete;
    UnsetVariable& operator=(const UnsetVariable&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray value_;
};

// The real desktop, with QUORVYX_TEXT_EDITOR naming a viewer that is not installed, while it lives.
class MissingTextViewer {
public:
    MissingTextViewer()
        : previousDesktop_(host::setDesktopService(nullptr))
        , hadEditor_(qEnvironmentVariableIsSet("QUORVYX_TEXT_EDITOR"))
        , previousEditor_(qgetenv("QUORVYX_TEXT_EDITOR"))
    {
        qputenv("QUORVYX_TEXT_EDITOR", (dir_.path() + QStringLiteral("/no-such-viewer")).toLocal8Bit());
    }
    ~MissingTextViewer()
    {
        if (hadEditor_)
            qputenv("QUORVYX_TEXT_EDITOR", previousEditor_);
        else
            qunsetenv("QUORVYX_TEXT_EDITOR");
        host::setDesktopService(previousDesktop_);
    }
    MissingTextViewer(const MissingTextViewer&) = delete;
    MissingTextViewer& operator=(const MissingTextViewer&) = delete;

private:
    QTemporaryDir dir_;
    std::shared_ptr<host::DesktopService> previousDesktop_;
    bool hadEditor_;
    QByteArray previousEditor_;
};

// An idba that does no work: it keeps its arguments (one a line), its standard input and the script
// it was given, and prints what the test asks it to. BROADBASE names its installation while the
// object lives.
class FakeIdba {
public:
    FakeIdba()
    {
        previous_ = qgetenv("BROADBASE");
        hadPrevious_ = qEnvironmentVariableIsSet("BROADBASE");
        QDir().mkpath(dir_.path() + QStringLiteral("/Server"));
        const QString tool = dir_.path() + QStringLiteral("/Bin/idba");
        writeFile(tool, "#!/bin/sh\n"
                        "here=$(dirname \"$0\")\n"
                        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$here/args.txt\"\n"
                        "cat >> \"$here/input.txt\"\n"
                        "for a in \"$@\"; do case \"$a\" in file=*) cat \"${a#file=}\" >> \"$here/scripts.txt\";; esac; done\n"
                        "if [ -f \"$here/reply.txt\" ]; then cat \"$here/reply.txt\"; fi\n");
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("BROADBASE", (dir_.path() + QStringLiteral("/Server")).toLocal8Bit());
    }
    ~FakeIdba()
    {
        if (hadPrevious_)
            qputenv("BROADBASE", previous_);
        else
            qunsetenv("BROADBASE");
    }
    FakeIdba(const FakeIdba&) = delete;
    FakeIdba& operator=(const FakeIdba&) = delete;

    // Every argument of every run, in order.
    QStringList arguments() const
    {
        return QString::fromUtf8(readFile(dir_.path() + QStringLiteral("/Bin/args.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // All it read on its standard input, run after run.
    QByteArray input() const { return readFile(dir_.path() + QStringLiteral("/Bin/input.txt")); }
    // Every script it was given, one after the other.
    QString scripts() const { return QString::fromLatin1(readFile(dir_.path() + QStringLiteral("/Bin/scripts.txt"))); }
    // What every following run prints.
    void reply(const QByteArray& output) { writeFile(dir_.path() + QStringLiteral("/Bin/reply.txt"), output); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

} // namespace formtest
