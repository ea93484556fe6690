#pragma once

// What the tests of the comparison program's modules share: a temporary folder of their own (the
// work folder lies below it), environment variables set for one test, small programs standing in
// for idba, and a real Broadbase stand-in server with its driver, idba and data source.

#include "Core.h"
#include "SchemaCompareSpecific.h"

#include "OdbcSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace enginetest {

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void putFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Sets (or, with nothing, unsets) an environment variable while it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<QByteArray> value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (had_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray previous_;
};

// The test's own temporary folder: TMP names it, so the work folder lies below it; the operation
// state starts idle and the work folder exists.
class TempArea {
public:
    TempArea() : tmp_("TMP", dir_.path().toLocal8Bit()), temp_("TEMP", std::nullopt)
    {
        setOperationState(StateIdle);
        CreateWorkFolder();
    }
    ~TempArea()
    {
        HideWait();
        setOperationState(StateIdle);
    }
    TempArea(const TempArea&) = delete;
    TempArea& operator=(const TempArea&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    QString folder(const QString& name) const
    {
        QDir().mkpath(file(name));
        return file(name);
    }

private:
    QTemporaryDir dir_;
    ScopedVariable tmp_;
    ScopedVariable temp_;
};

// A Broadbase installation for one test: BROADBASE names <folder>/Server, and <folder>/Bin/idba is
// the given shell script (a stand-in that records what it was given) or a link to the real tool.
class Installation {
public:
    Installation() : broadbase_("BROADBASE", (dir_.path() + QStringLiteral("/Server")).toLocal8Bit())
    {
        QDir().mkpath(serverFolder());
        QDir().mkpath(dir_.path() + QStringLiteral("/Bin"));
    }

    QString serverFolder() const { return dir_.path() + QStringLiteral("/Server"); }
    QString idba() const { return dir_.path() + QStringLiteral("/Bin/idba"); }
    QString file(const QString& name) const { return dir_.path() + QStringLiteral("/Bin/") + name; }

    // A stand-in idba: writes its arguments one a line to args.txt and its standard input to
    // input.txt, copies the script it was given to script.sql, and prints reply.txt when there is one.
    void useRecorder()
    {
        putFile(idba(), "#!/bin/sh\n"
                        "here=$(dirname \"$0\")\n"
                        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$here/args.txt\"\n"
                        "cat > \"$here/input.txt\"\n"
                        "for a in \"$@\"; do case \"$a\" in file=*) cp \"${a#file=}\" \"$here/script.sql\";; esac; done\n"
                        "if [ -f \"$here/reply.txt\" ]; then cat \"$here/reply.txt\"; fi\n");
        QFile::setPermissions(idba(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void reply(const QByteArray& printed) { putFile(file(QStringLiteral("reply.txt")), printed); }
    QStringList arguments() const
    {
        return QString::fromUtf8(fileBytes(file(QStringLiteral("args.txt")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QByteArray input() const { return fileBytes(file(QStringLiteral("input.txt"))); }

    void useTool(const QString& tool) { ASSERT_TRUE(QFile::link(tool, idba())); }

private:
    QTemporaryDir dir_;
    ScopedVariable broadbase_;
};

// The built programs of the Broadbase stand-in, beside the test program's folder; empty when the
// build holds none (the tests that need them are then skipped).
inline QString builtProgram(const QString& name)
{
    const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/") + name);
    return QFileInfo(path).isFile() ? path : QString();
}

// A real Broadbase stand-in server in a temporary folder, with the user ADMIN, the given schemas
// and objects, reachable through its own data source and through idba (BROADBASE names it).
class Server {
public:
    static bool available()
    {
        return !builtProgram(QStringLiteral("bbadmin")).isEmpty() && !builtProgram(QStringLiteral("idba")).isEmpty()
               && !builtProgram(QStringLiteral("libbroadbaseodbc.so")).isEmpty();
    }

    Server(const QStringList& schemas, const QByteArray& objects)
    {
        ado::testing::OdbcSandbox& sandbox = ado::testing::OdbcSandbox::instance();
        admin({QStringLiteral("create-server"), installation_.serverFolder()});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BB_TEST_PASSWORD"), password());
        admin({QStringLiteral("add-user"), installation_.serverFolder(), user(), QStringLiteral("--password-env"),
               QStringLiteral("BB_TEST_PASSWORD"), QStringLiteral("--password-cost"), QStringLiteral("minimal")},
              environment);
        admin(QStringList{QStringLiteral("create-schema"), installation_.serverFolder()} + schemas);
        const QString file = installation_.file(QStringLiteral("objects.sql"));
        putFile(file, objects);
        if (!objects.isEmpty())
            admin({QStringLiteral("run"), installation_.serverFolder(), file});
        installation_.useTool(builtProgram(QStringLiteral("idba")));
        sandbox.addDriver(QStringLiteral("Broadbase"), builtProgram(QStringLiteral("libbroadbaseodbc.so")));
        static int count = 0;
        dataSource_ = QStringLiteral("BB_ENGINE_TEST_%1").arg(++count);
        sandbox.addDataSource(dataSource_, QStringLiteral("Broadbase"),
                              {{QStringLiteral("ServerFolder"), installation_.serverFolder()},
                               {QStringLiteral("Server"), ComputerName()}});
    }

    static QString user() { return QStringLiteral("ADMIN"); }
    static QString password() { return QStringLiteral("pass word \"&%"); }
    QString dataSource() const { return dataSource_; }
    QString connectionString() const
    {
        return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Data Source=") + dataSource_;
    }
    const Installation& installation() const { return installation_; }

private:
    static void admin(const QStringList& arguments,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(builtProgram(QStringLiteral("bbadmin")), arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << arguments.join(QLatin1Char(' ')).toStdString() << "\n"
                                         << process.readAll().toStdString();
    }

    Installation installation_;
    QString dataSource_;
};

} // namespace enginetest
