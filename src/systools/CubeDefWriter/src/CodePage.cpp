#include "cubedefwriter/CodePage.h"

#include "host/Error.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace tqd {

namespace {

// One conversion descriptor for the length of a conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw host::Error(errno,
                              QStringLiteral("The conversion from %1 to %2 is not available.")
                                  .arg(QLatin1String(from), QLatin1String(to)),
                              QStringLiteral("CubeDefWriter.CodePage"));
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of input; onInvalid is called at an input position that cannot be converted and
    // returns how many input bytes it consumed there.
    template <class OnInvalid>
    QByteArray convert(const QByteArray& input, OnInvalid onInvalid)
    {
        QByteArray output;
        output.reserve(input.size() + 16);
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = static_cast<size_t>(input.size());
        char buffer[4096];
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(cd_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<qsizetype>(out - buffer));
            if (result != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            const size_t used = onInvalid(in, inLeft, output);
            in += used;
            inLeft -= used;
        }
        return output;
    }

private:
    iconv_t cd_;
};

// The length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// The byte values that Windows-1252 leaves undefined; read as the characters of the same number.
bool isUndefinedByte(char32_t code)
{
    return code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
}

} // namespace

QByteArray toWindows1252(const QString& text)
{
    Converter converter("WINDOWS-1252", "UTF-8");
    return converter.convert(text.toUtf8(), [](const char* at, size_t left, QByteArray& output) {
        const size_t length = std::min(utf8SequenceLength(static_cast<unsigned char>(*at)), left);
        const QString character = QString::fromUtf8(at, static_cast<qsizetype>(length));
        const char32_t code = character.isEmpty() ? U'?' : character.toUcs4().value(0, U'?');
        if (isUndefinedByte(code))
            output.append(static_cast<char>(code));
        else
            output.append("&#" + QByteArray::number(static_cast<quint32>(code)) + ';');
        return length;
    });
}

QString fromWindows1252(const QByteArray& bytes)
{
    Converter converter("UTF-8", "WINDOWS-1252");
    return QString::fromUtf8(converter.convert(bytes, [](const char* at, size_t, QByteArray& output) {
        output.append(QString(QChar(static_cast<unsigned char>(*at))).toUtf8());
        return size_t{1};
    }));
}

} // namespace tqd
