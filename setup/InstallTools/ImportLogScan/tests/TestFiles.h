#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace importlogscan::testing {

// A temporary folder for the logs and error text files of one test.
class TestFiles {
public:
    TestFiles() { EXPECT_TRUE(folder_.isValid()); }

    QString path(const QString& name) const { return folder_.filePath(name); }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString filePath = path(name);
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        QFile file(filePath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << filePath.toStdString();
        file.write(bytes);
        return filePath;
    }

private:
    QTemporaryDir folder_;
};

} // namespace importlogscan::testing
