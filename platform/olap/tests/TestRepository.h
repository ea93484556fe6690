#pragma once

#include "olap/Olap.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace olap::test {

// A repository root in a temporary folder, named by QUORVYX_OLAP_ROOT while the object lives.
class TestRepository {
public:
    TestRepository();
    ~TestRepository();

    QString root() const { return dir_.path(); }
    QString documentPath(const QString& server, const QString& fileName) const;
    // Writes a database document into the server's folder; returns its path.
    QString write(const QString& server, const QString& fileName, const QByteArray& json);
    QByteArray read(const QString& server, const QString& fileName) const;
    // Copies the demo databases into the server's folder.
    void installDemo(const QString& server);

private:
    QTemporaryDir dir_;
    QByteArray previousRoot_;
    bool hadRoot_;
};

std::shared_ptr<OlapServer> connectTo(const QString& server);

// What the system counts for this process under `field` in /proc/self/io: "rchar" the bytes handed
// to it by read(), "wchar" the bytes it handed to write(); -1 when the system does not count.
qint64 processIoCount(const char* field);

// Runs the call, which must raise an OlapError of the given code; returns the error.
OlapError expectError(ErrorCode code, const std::function<void()>& call);

// A small database for processing and list tests: three shared dimensions (one failing), a cube
// with a private dimension and two partitions, a failing cube and a virtual cube over both.
QByteArray shopDocument();

} // namespace olap::test
