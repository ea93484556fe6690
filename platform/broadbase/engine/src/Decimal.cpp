/*
 * Holds an exact decimal as a sign, a string of whole-part digits and a string of fraction digits.
 * The whole part never has leading zeros and is empty for zero. The fraction keeps trailing zeros,
 * so its length is the scale: "1.50" keeps "50". parse, fromInteger and fromDouble build values,
 * and rounded and truncated derive new ones from them. text, unscaledDigits, toInteger and compare
 * read them out. Every builder and rounded clear the sign when the value is zero, and compare
 * depends on that.
 */
#include "broadbase/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace broadbase {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Exponents beyond this are not numbers a column could hold; refusing them keeps texts bounded.
constexpr int MaxExponent = 1000;

void stripLeadingZeros(std::string& digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    digits.erase(0, first == std::string::npos ? digits.size() : first);
}

// Adds one to a string of decimal digits; true when the carry runs out of the front.
bool increment(std::string& digits)
{
    // Works from the last digit: "199" becomes "200" and returns false, while "99" becomes "00"
    // and returns true, so the caller puts a '1' in front.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

} // namespace

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        d.negative_ = text[i++] == '-';
    std::string whole;
    std::string fraction;
    while (i < text.size() && isDigit(text[i]))
        whole += text[i++];
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            fraction += text[i++];
    }
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        if (i == text.size())
            return std::nullopt;
        while (i < text.size() && isDigit(text[i])) {
            exponent = exponent * 10 + (text[i++] - '0');
            // The bound is checked after each digit, so a long run of exponent digits is refused
            // before the long can overflow.
            if (exponent > MaxExponent)
                return std::nullopt;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    // Move the point by the exponent.
    if (exponent > 0) {
        // For example, "1.5e2" has whole "1" and fraction "5". The fraction is padded to "50" and
        // both digits move into the whole part, giving 150 with no fraction.
        const std::size_t shift = static_cast<std::size_t>(exponent);
        if (fraction.size() < shift)
            fraction.append(shift - fraction.size(), '0');
        whole += fraction.substr(0, shift);
        fraction.erase(0, shift);
    } else if (exponent < 0) {
        // For example, "12e-3" pads whole to "012" and moves all three digits into the fraction.
        // That gives an empty whole part and fraction "012", which is 0.012.
        const std::size_t shift = static_cast<std::size_t>(-exponent);
        if (whole.size() < shift)
            whole.insert(0, shift - whole.size(), '0');
        fraction.insert(0, whole.substr(whole.size() - shift));
        whole.erase(whole.size() - shift);
    }
    stripLeadingZeros(whole);
    d.whole_ = std::move(whole);
    d.fraction_ = std::move(fraction);
    // Keeps "-0" and "-0.00" from being negative, so they equal "0".
    if (d.isZero())
        d.negative_ = false;
    return d;
}

Decimal Decimal::fromInteger(long long value)
{
    Decimal d;
    d.negative_ = value < 0;
    // the magnitude of the smallest value does not fit a long long
    unsigned long long magnitude = d.negative_ ? 0ULL - static_cast<unsigned long long>(value)
                                               : static_cast<unsigned long long>(value);
    // Zero is stored with an empty whole part, the same as parse gives it.
    d.whole_ = magnitude == 0 ? std::string() : std::to_string(magnitude);
    return d;
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buffer[40];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars with no format writes the shortest text that reads back as the same double,
    // possibly with an exponent such as "1e+300". parse then reads that text, and such exponents
    // stay below MaxExponent.
    return parse(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)));
}

bool Decimal::carriesScale(double value, int scale)
{
    const double magnitude = std::fabs(value);
    // the gap above a double is the wider of its two
    const double gap = std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
    // True when neighbouring doubles lie no more than half a unit of the scale apart. For scale 2
    // the gap must be at most 0.005. Near 1e6 the gap is about 1.2e-10, so the answer is true.
    // Near 1e14 the gap is 0.015625, so the answer is false.
    return gap <= 0.5 * std::pow(10.0, -scale);
}

Decimal Decimal::rounded(int scale) const
{
    Decimal d = *this;
    const std::size_t keep = static_cast<std::size_t>(scale < 0 ? 0 : scale);
    // With too few digits, the fraction is only padded, so 1.5 at scale 3 becomes 1.500. A
    // negative scale acts as 0.
    if (d.fraction_.size() <= keep) {
        d.fraction_.append(keep - d.fraction_.size(), '0');
        return d;
    }
    // Rounds half up on the magnitude, by the first dropped digit only. Take 9.995 at scale 2:
    // digit '5' rounds up, "999" carries to "1000", and the result is 10.00. Take 0.5 at scale 0:
    // the digits are empty, increment reports a carry, and the result is 1.
    const bool up = d.fraction_[keep] >= '5';
    d.fraction_.resize(keep);
    if (up) {
        std::string digits = d.whole_ + d.fraction_;
        if (increment(digits))
            digits.insert(0, 1, '1');
        d.whole_ = digits.substr(0, digits.size() - keep);
        d.fraction_ = digits.substr(digits.size() - keep);
        stripLeadingZeros(d.whole_);
    }
    if (d.isZero())
        d.negative_ = false;
    return d;
}

Decimal Decimal::truncated(bool& fractionLost) const
{
    fractionLost = fraction_.find_first_not_of('0') != std::string::npos;
    Decimal d;
    d.whole_ = whole_;
    // Dropping the fraction of -0.7 leaves zero, so the sign is kept only when whole digits
    // remain.
    d.negative_ = negative_ && !whole_.empty();
    return d;
}

std::string Decimal::text() const
{
    std::string out;
    out.reserve(whole_.size() + fraction_.size() + 3);
    if (negative_)
        out += '-';
    // An empty whole part prints as "0", so 0.5 reads "0.5", not ".5".
    out += whole_.empty() ? "0" : whole_;
    if (!fraction_.empty())
        out += '.' + fraction_;
    return out;
}

std::string Decimal::unscaledDigits() const
{
    // Removes the point and leading zeros: 12.340 gives "12340", 0.05 gives "5", and zero gives
    // "0".
    std::string digits = whole_ + fraction_;
    stripLeadingZeros(digits);
    return digits.empty() ? "0" : digits;
}

std::optional<long long> Decimal::toInteger() const
{
    // Only zeros may follow the point. More than 19 whole digits exceed any long long, so they are
    // refused before accumulating.
    if (fraction_.find_first_not_of('0') != std::string::npos || whole_.size() > 19)
        return std::nullopt;
    unsigned long long magnitude = 0;
    for (char c : whole_) {
        const unsigned long long next = magnitude * 10 + static_cast<unsigned>(c - '0');
        if (next / 10 != magnitude)
            return std::nullopt;
        magnitude = next;
    }
    const unsigned long long limit = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (negative_) {
        // The magnitude may reach limit + 1 only when negative: 9223372036854775808 becomes the
        // smallest long long.
        if (magnitude > limit + 1)
            return std::nullopt;
        return static_cast<long long>(0ULL - magnitude);
    }
    if (magnitude > limit)
        return std::nullopt;
    return static_cast<long long>(magnitude);
}

int Decimal::compare(const Decimal& a, const Decimal& b)
{
    if (a.negative_ != b.negative_)
        return a.negative_ ? -1 : 1;
    const int sign = a.negative_ ? -1 : 1;
    // Because whole parts carry no leading zeros, a longer whole part means a larger magnitude.
    // The sign then flips the order for negatives.
    if (a.whole_.size() != b.whole_.size())
        return a.whole_.size() < b.whole_.size() ? -sign : sign;
    if (const int c = a.whole_.compare(b.whole_); c != 0)
        return c < 0 ? -sign : sign;
    // Missing fraction digits count as '0', so 1.5 and 1.50 compare equal.
    const std::size_t n = std::max(a.fraction_.size(), b.fraction_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = i < a.fraction_.size() ? a.fraction_[i] : '0';
        const char y = i < b.fraction_.size() ? b.fraction_[i] : '0';
        if (x != y)
            return x < y ? -sign : sign;
    }
    return 0;
}

} // namespace broadbase
