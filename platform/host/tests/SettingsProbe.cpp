// A program that keeps per-user settings as the tool set's programs do, so that what one process
// wrote is read by the next. "write <application> <section> (<key> <value>)..." writes the values;
// "read <application> <section> <key>..." prints each value's bytes, each followed by a zero byte.
#include "host/NativeNames.h"
#include "host/UserSettings.h"

#include <QList>
#include <QPair>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    host::UserSettings settings(host::decodeNativeName(argv[2]));
    const QString section = host::decodeNativeName(argv[3]);
    if (std::strcmp(argv[1], "write") == 0) {
        QList<QPair<QString, QString>> values;
        for (int at = 4; at + 1 < argc; at += 2)
            values.append({host::decodeNativeName(argv[at]), host::decodeNativeName(argv[at + 1])});
        // The first alone and the others at once: both ways of writing are tried.
        settings.setValue(section, values.value(0).first, values.value(0).second);
        settings.setValues(section, values.mid(1));
        return 0;
    }
    QList<QPair<QString, QString>> keys;
    for (int at = 4; at < argc; ++at)
        keys.append({host::decodeNativeName(argv[at]), QStringLiteral("(missing)")});
    // The first alone and the others at once: both ways of reading are tried.
    QByteArray output = host::encodeNativeName(settings.value(section, keys.value(0).first, keys.value(0).second)) + '\0';
    for (const QString& value : settings.values(section, keys.mid(1)))
        output += host::encodeNativeName(value) + '\0';
    std::fwrite(output.constData(), 1, std::size_t(output.size()), stdout);
    return 0;
}
