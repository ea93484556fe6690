#pragma once

#include <QByteArray>
#include <QTemporaryDir>

namespace host::testsupport {

// A registry file for one test: written to a temporary folder and named by QUORVYX_REGISTRY while
// the object lives. Content is given in the registry editor's format; no content means no file.
class TemporaryRegistry {
public:
    explicit TemporaryRegistry(const QByteArray& content = {});
    ~TemporaryRegistry();
    TemporaryRegistry(const TemporaryRegistry&) = delete;
    TemporaryRegistry& operator=(const TemporaryRegistry&) = delete;

    QString path() const;
    QString folder() const { return dir_.path(); }

    // The installation key as the setup program writes it, with the given version and values
    // (empty ones left out).
    static QByteArray installation(const QString& version, const QString& utilitiesFolder = {},
                                   const QString& modelerFolder = {});

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_;
};

} // namespace host::testsupport
