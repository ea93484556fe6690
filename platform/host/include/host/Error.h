#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <exception>

namespace host {

// An error raised by the platform layer: a number, a description and the source that raised it,
// the three things every handler of the tool set shows or logs.
class Error : public std::exception {
public:
    Error(std::uint32_t number, QString description, QString source);

    std::uint32_t number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const QString& source() const noexcept { return source_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    std::uint32_t number_;
    QString description_;
    QString source_;
    QByteArray utf8_;
};

} // namespace host
