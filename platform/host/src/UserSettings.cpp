/*
 * Keeps per-application string settings in an INI file in the user's scope, under a fixed
 * organisation name and grouped by section. Each call opens its own QSettings, which writes when
 * it is destroyed, so nothing is cached between calls. A key is the escaped section and the
 * escaped key joined by '/'. Values are written as native-encoded bytes and read back either from
 * bytes or, for older entries, from text.
 */
#include "host/UserSettings.h"

#include "host/NativeNames.h"

#include <QSettings>

namespace host {

namespace {

const QString organisation = QStringLiteral("QuorVYX");

// Escaping '/' keeps a section "a/b" from turning into group "a". Escaping '\' and '%' as well
// keeps the mapping one-to-one, so a literal "%2F" becomes "%252F" and cannot meet an escaped
// slash.
QString escapePart(const QString& part)
{
    QString escaped;
    escaped.reserve(part.size());
    for (const QChar c : part) {
        if (c == u'%')
            escaped += QLatin1String("%25");
        else if (c == u'/')
            escaped += QLatin1String("%2F");
        else if (c == u'\\')
            escaped += QLatin1String("%5C");
        else
            escaped += c;
    }
    return escaped;
}

QString settingsKey(const QString& section, const QString& key)
{
    return escapePart(section) + u'/' + escapePart(key);
}

// A value is kept as its bytes (see host/NativeNames.h): read as text, a byte that is not UTF-8 or
// a byte-order mark would not come back as it was written, and a value is often a folder's name.
QVariant stored(const QString& value)
{
    return encodeNativeName(value);
}

// A value kept as text, as settings written before were, is read as such.
QString readValue(const QSettings& settings, const QString& key, const QString& defaultValue)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return defaultValue;
    // The default is used only when the key is absent, so a stored empty value comes back empty.
    return value.typeId() == QMetaType::QByteArray ? decodeNativeName(value.toByteArray()) : value.toString();
}

} // namespace

UserSettings::UserSettings(QString application) : application_(std::move(application)) {}

QString UserSettings::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, organisation, application_);
    return readValue(settings, settingsKey(section, key), defaultValue);
}

QStringList UserSettings::values(const QString& section, const QList<QPair<QString, QString>>& keysAndDefaults) const
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, organisation, application_);
    QStringList found;
    found.reserve(keysAndDefaults.size());
    // One QSettings serves every key, and the results follow the order of keysAndDefaults.
    for (const auto& [key, defaultValue] : keysAndDefaults)
        found.append(readValue(settings, settingsKey(section, key), defaultValue));
    return found;
}

void UserSettings::setValue(const QString& section, const QString& key, const QString& value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, organisation, application_);
    settings.setValue(settingsKey(section, key), stored(value));
}

void UserSettings::setValues(const QString& section, const QList<QPair<QString, QString>>& values)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, organisation, application_);
    // All values go through one QSettings and are written together when it is destroyed.
    for (const auto& [key, value] : values)
        settings.setValue(settingsKey(section, key), stored(value));
}

void UserSettings::remove(const QString& section, const QString& key)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, organisation, application_);
    settings.remove(settingsKey(section, key));
}

QString UserSettings::fileName() const
{
    // The INI file's path, built the same way every other call here builds it.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, organisation, application_).fileName();
}

} // namespace host
