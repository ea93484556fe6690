#pragma once

#include <QString>

// Helpers of the two script generators.
namespace parammodel::detail {

// A value that stands inside a single-quoted literal of a script: every single quote written twice.
inline QString inLiteral(const QString& value)
{
    QString text = value;
    return text.replace(QLatin1Char('\''), QLatin1String("''"));
}

// A value inside a literal that itself stands inside a literal: every single quote four times.
inline QString inNestedLiteral(const QString& value)
{
    QString text = value;
    return text.replace(QLatin1Char('\''), QLatin1String("''''"));
}

// Whether a cluster's UseFTP switch says yes, in any case. The script and the editor read it alike.
inline bool usesFtp(const QString& useFtp)
{
    return useFtp.toUpper() == QLatin1String("YES");
}

// Collects the lines of a script; the server's script language wants CR LF after every line, the
// last one included.
class ScriptLines {
public:
    ScriptLines& operator<<(const QString& line)
    {
        text_ += line;
        text_ += QLatin1String("\r\n");
        return *this;
    }
    // Appends a ready block of whole lines.
    void appendBlock(const QString& lines) { text_ += lines; }
    const QString& text() const { return text_; }

private:
    QString text_;
};

} // namespace parammodel::detail
