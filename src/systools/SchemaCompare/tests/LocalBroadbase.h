#pragma once

// The Broadbase server of this computer, for the tests that log on: one stand-in server for the whole
// test program, made with the built admin tool, served by the built driver under the automatic data
// source name ("BB_AUTO_DS_" + this computer's name), with idba installed beside it where BROADBASE
// leads. The driver manager keeps what it read of its data sources for a while, so the one name
// points at one server for the life of the process.

#include "Core.h"

#include "OdbcSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace formtest {

class LocalBroadbase {
public:
    static constexpr const char* User = "ADMIN";
    static constexpr const char* Password = "bb test pass";

    // The server, made on first use; nullptr (with the reason) when the built tools are missing.
    static LocalBroadbase* instance(QString* reason = nullptr)
    {
        static LocalBroadbase server;
        if (!server.error_.isEmpty()) {
            if (reason)
                *reason = server.error_;
            return nullptr;
        }
        return &server;
    }

    QString serverFolder() const { return dir_.path() + QStringLiteral("/Server"); }

    // The arguments of every run of idba so far, one after the other.
    QStringList idbaArguments() const
    {
        QFile file(dir_.path() + QStringLiteral("/Bin/arguments.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Makes BROADBASE lead to this server while the object lives.
    class Installed {
    public:
        explicit Installed(const LocalBroadbase& server)
            : had_(qEnvironmentVariableIsSet("BROADBASE")), previous_(qgetenv("BROADBASE"))
        {
            qputenv("BROADBASE", server.serverFolder().toLocal8Bit());
        }
        ~Installed()
        {
            if (had_)
                qputenv("BROADBASE", previous_);
            else
                qunsetenv("BROADBASE");
        }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;

    private:
        bool had_;
        QByteArray previous_;
    };

private:
    LocalBroadbase()
    {
        const QString bin = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        const QString admin = bin + QStringLiteral("/bbadmin");
        const QString idba = bin + QStringLiteral("/idba");
        const QString driver = bin + QStringLiteral("/libbroadbaseodbc.so");
        for (const QString& tool : {admin, idba, driver}) {
            if (!QFile::exists(tool)) {
                error_ = tool + QStringLiteral(" is not built");
                return;
            }
        }
        const QString folder = serverFolder();
        QDir().mkpath(dir_.path() + QStringLiteral("/Bin"));
        // idba behind a wrapper that keeps the arguments of every run, one a line, and then becomes
        // the real tool with the same arguments and standard input.
        const QString wrapper = dir_.path() + QStringLiteral("/Bin/idba");
        QFile script(wrapper);
        if (!script.open(QIODevice::WriteOnly)) {
            error_ = wrapper + QStringLiteral(": ") + script.errorString();
            return;
        }
        QString realTool = idba;
        realTool.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
        script.write("#!/bin/sh\n"
                     "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$(dirname \"$0\")/arguments.txt\"\n"
                     "exec '" + realTool.toLocal8Bit() + "' \"$@\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const QString objects = dir_.path() + QStringLiteral("/objects.sql");
        QFile file(objects);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("CREATE TABLE WHSSAL12.ORDERS (ID INTEGER, NOTE VARCHAR(80));\n"
                       "create or replace script \"WHSSAL12\".\"LOAD\" as\n"
                       "select 1;\nselect 2;\n/\n"
                       "create or replace script \"GENERIC\".\"RUN_SALES\" as\n"
                       "select 3;\n/\n");
            file.close();
        }
        const QList<QStringList> steps{
            {QStringLiteral("create-server"), folder},
            {QStringLiteral("add-user"), folder, QString::fromLatin1(User), QStringLiteral("--password-env"),
             QStringLiteral("QVYX_TEST_BB_PASSWORD"), QStringLiteral("--password-cost"), QStringLiteral("minimal")},
            {QStringLiteral("create-schema"), folder, QStringLiteral("GENERIC"), QStringLiteral("WHSSAL12")},
            {QStringLiteral("run"), folder, objects},
        };
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QVYX_TEST_BB_PASSWORD"), QString::fromLatin1(Password));
        for (const QStringList& step : steps) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(admin, step);
            if (!process.waitForFinished(120000) || process.exitCode() != 0) {
                error_ = QStringLiteral("bbadmin ") + step.first() + QStringLiteral(": ")
                    + QString::fromLocal8Bit(process.readAll());
                return;
            }
        }

        ado::testing::OdbcSandbox& odbc = ado::testing::OdbcSandbox::instance();
        odbc.addDriver(QStringLiteral("Broadbase"), driver);
        odbc.addDataSource(QStringLiteral("BB_AUTO_DS_") + LocalServerName(), QStringLiteral("Broadbase"),
                           {{QStringLiteral("ServerFolder"), folder}, {QStringLiteral("Server"), LocalServerName()}});
    }

    QTemporaryDir dir_;
    QString error_;
};

// Skips the test when the server cannot be had; else leaves `server` pointing at it.
#define REQUIRE_LOCAL_BROADBASE(server)                                                                  \
    QString localBroadbaseReason;                                                                        \
    formtest::LocalBroadbase* server = formtest::LocalBroadbase::instance(&localBroadbaseReason);        \
    if (server == nullptr)                                                                               \
        GTEST_SKIP() << localBroadbaseReason.toStdString();                                              \
    formtest::LocalBroadbase::Installed installed_##server(*server)

} // namespace formtest
