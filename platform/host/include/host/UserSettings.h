#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace host {

// The per-user settings of one program: texts kept under the program's application name, a
// section and a key. Kept as an INI file in the user's configuration folder; a section or key that
// holds a slash or backslash is escaped, so that it never makes a new group of its own. A value is
// kept as its bytes (see host/NativeNames.h), so that the next process reads back exactly the text
// written, a folder's name that is not UTF-8 included.
class UserSettings {
public:
    explicit UserSettings(QString application);

    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Several keys of one section at once, each (key, default value): the file is read once, not
    // once per key. The values come in the order of the keys.
    QStringList values(const QString& section, const QList<QPair<QString, QString>>& keysAndDefaults) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // Several keys of one section at once: the file is written once, not once per key.
    void setValues(const QString& section, const QList<QPair<QString, QString>>& values);
    void remove(const QString& section, const QString& key);

    // The INI file behind these settings.
    QString fileName() const;

private:
    QString application_;
};

} // namespace host
