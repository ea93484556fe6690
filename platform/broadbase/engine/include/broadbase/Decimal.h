#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace broadbase {

// An exact decimal number: the server keeps DECIMAL and NUMERIC values as plain decimal text and
// does its arithmetic on them digit by digit, so that no value passes through a binary fraction.
class Decimal {
public:
    // The most digits a DECIMAL or NUMERIC column holds.
    static constexpr int MaxPrecision = 38;

    // A number written as [+|-]digits[.digits][e[+|-]digits], blanks around it allowed; nothing for
    // any other text.
    static std::optional<Decimal> parse(std::string_view text);
    static Decimal fromInteger(long long value);
    // The shortest decimal that reads back as the same double; nothing for infinities and NaN.
    static std::optional<Decimal> fromDouble(double value);
    // Whether a double carries a value to scale digits after the point: the doubles next to it lie
    // no more than half a unit of that last place apart. Beyond that, a result computed in binary
    // may already be off in a digit the column keeps, so it cannot stand for an exact value.
    static bool carriesScale(double value, int scale);

    bool negative() const { return negative_; }
    bool isZero() const { return whole_.empty() && fraction_.find_first_not_of('0') == std::string::npos; }
    // Digits before the point (none for a value below 1) and after it.
    int integerDigits() const { return static_cast<int>(whole_.size()); }
    int scale() const { return static_cast<int>(fraction_.size()); }
    // The value with scale digits after the point: padded with zeros, or rounded half away from zero.
    Decimal rounded(int scale) const;
    // The value without its fraction (towards zero); fractionLost tells whether that dropped a digit.
    Decimal truncated(bool& fractionLost) const;
    // Plain decimal text, never an exponent: "-12.50", "0.001", "7".
    std::string text() const;
    // The digits without the point ("1250" for 12.50), no leading zeros ("0" for zero).
    std::string unscaledDigits() const;
    // The value as an integer when it has no fraction and fits; nothing otherwise.
    std::optional<long long> toInteger() const;

    // <0, 0 or >0 as a is below, equal to or above b.
    static int compare(const Decimal& a, const Decimal& b);

private:
    bool negative_ = false;
    std::string whole_;    // digits before the point, no leading zeros
    std::string fraction_; // digits after the point, as many as the scale
};

} // namespace broadbase
