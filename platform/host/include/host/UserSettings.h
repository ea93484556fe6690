#pragma once

#include <QString>

namespace host {

// The per-user settings of one program: texts kept under the program's application name, a
// section and a key. Kept as an INI file in the user's configuration folder; a section or key that
// holds a slash or backslash is escaped, so that it never makes a new group of its own.
class UserSettings {
public:
    explicit UserSettings(QString application);

    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void remove(const QString& section, const QString& key);

    // The INI file behind these settings.
    QString fileName() const;

private:
    QString application_;
};

} // namespace host
