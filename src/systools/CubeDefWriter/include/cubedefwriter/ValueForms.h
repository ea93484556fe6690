#pragma once

#include <QString>
#include <QVariant>

// The forms in which the TQD document writes attribute values. The import program reads exactly
// these texts, so they never change with the locale except where stated.
namespace tqd {

// Replaces the five mark-up characters by numeric character references, one 16-bit code unit at a
// time; everything else, control characters and non-ASCII letters included, stays as it is.
QString EscapeAttribute(const QString& text);

// "true" for any non-zero value, "false" for zero.
QString BooleanText(long long flag);

// The texts of the codes the server gives; a code without a text gives the empty text.
QString DimensionTypeText(int code);
QString LevelTypeText(int code);
QString OrderingText(int code);
QString OlapModeText(int code);
QString AggregateFunctionText(int code);

// A whole number as a printed number: a blank (or "-" when negative), the digits, a blank.
QString NumberText(long long value);

// A floating-point value as the general number-to-text conversion gives it: at most 15 significant
// digits, plain digits for whole numbers, the user's decimal separator, and the exponent form
// ("1E+15", "1.5E-05") for very large or very small values.
QString GeneralNumberText(double value);

// A custom property's value as text: texts as they are, Booleans as "True"/"False", numbers in the
// general number form.
QString VariantText(const QVariant& value);

} // namespace tqd
