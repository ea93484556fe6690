/*
 * Implements the checked reading of a database document. DocumentReader keeps a stack of named
 * scopes and turns any problem into a DocumentMalformed error whose text names the file, the chain
 * of objects being read and a JSON pointer. ObjectReader wraps one JSON object: each typed read
 * records the key it asked for, so that finish can refuse any member no read touched. A read
 * treats an absent member and a null one alike and returns the fallback; a wrong type or range
 * calls fail, which throws and never returns. jsonFaultText gives a library fault a line and
 * column by parsing the same bytes again to find where the parser stops.
 */
#include "DocumentReader.h"

#include "olap/OlapError.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace olap::detail {

// Both integer kinds are described as a whole number; the default case covers the remaining kinds,
// such as binary values.
QString jsonTypeText(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null: return QStringLiteral("null");
    case Json::value_t::object: return QStringLiteral("an object");
    case Json::value_t::array: return QStringLiteral("a list");
    case Json::value_t::string: return QStringLiteral("a text");
    case Json::value_t::boolean: return QStringLiteral("true or false");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return QStringLiteral("a whole number");
    case Json::value_t::number_float: return QStringLiteral("a number with a fraction");
    default: return QStringLiteral("a value of another kind");
    }
}

namespace {

// Finds where the parser stops on a text: a reader of the events that takes every value and
// keeps the place of the fault.
class FaultPlace final : public nlohmann::json_sax<Json> {
public:
    // Every value event returns true so that parsing runs on; only parse_error stops it.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // The code takes position as the byte offset just past the failing token, so the token's
    // length is subtracted to reach its start, clamped at 0; returning false ends the parse.
    bool parse_error(std::size_t position, const std::string& token, const Json::exception&) override
    {
        start = position > token.size() ? position - token.size() : 0;
        found = true;
        return false;
    }

    bool found = false;
    std::size_t start = 0; // where the token at fault begins, in bytes from the start
};

} // namespace

QString jsonFaultText(const Json::exception& fault, const char* begin, const char* end, bool oneLine)
{
    // The library's text begins with a bracketed tag; everything up to the first "] " is dropped,
    // but only when the text starts with '['.
    QString text = QString::fromUtf8(fault.what());
    const qsizetype tagEnd = text.indexOf(QLatin1String("] "));
    if (text.startsWith(QLatin1Char('[')) && tagEnd > 0)
        text = text.mid(tagEnd + 2);
    // A parse_error already names its place, and an empty range has no place to find, so both
    // return the bare text.
    if (dynamic_cast<const Json::parse_error*>(&fault) || begin == end)
        return text; // the parser's text names the line and column itself
    FaultPlace place;
    // Parses the same bytes again through FaultPlace; if no parse error is met, place.found stays
    // false and the text goes out without a place.
    Json::sax_parse(begin, end, &place);
    if (!place.found)
        return text;
    // Lines and columns count from 1; the column is that of the token's first character.
    const std::string_view before(begin, std::min<std::size_t>(place.start, std::size_t(end - begin)));
    const std::size_t lineEnd = before.rfind('\n');
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const std::size_t column = 1 + (lineEnd == std::string_view::npos ? before.size() : before.size() - lineEnd - 1);
    // oneLine leaves out the line number, for texts of a single line.
    if (oneLine)
        return QStringLiteral("%1 at column %2").arg(text).arg(column);
    return QStringLiteral("%1 at line %2, column %3").arg(text).arg(line).arg(column);
}

bool isValidName(const QString& name)
{
    // Only empty names and characters of category Other_Control, such as '\n' or '\t', are
    // refused; spaces and other whitespace pass.
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

// DocumentReader

DocumentReader::DocumentReader(QString filePath, QString source)
    : filePath_(std::move(filePath)), source_(std::move(source))
{
}

// Builds e.g. "OLAP database document 'f.json': database > cube 'Sales': problem (at /cubes/0)."
// and throws; the scope chain and the pointer are added only when they are not empty.
void DocumentReader::fail(const QString& problem, const std::string& pointer) const
{
    QString text = QStringLiteral("OLAP database document '%1': ").arg(filePath_);
    if (!context_.isEmpty()) {
        for (qsizetype i = 0; i < context_.size(); ++i)
            text += (i > 0 ? QLatin1String(" > ") : QLatin1String()) + context_[i].text();
        text += QLatin1String(": ");
    }
    text += problem;
    if (!pointer.empty())
        text += QStringLiteral(" (at %1)").arg(QString::fromStdString(pointer));
    text += QLatin1Char('.');
    throw OlapError(ErrorCode::DocumentMalformed, text, source_);
}

QString DocumentReader::Context::text() const
{
    // A null name means unnamed; a name that is empty but not null is still printed in quotes.
    if (!name.isNull())
        return QStringLiteral("%1 '%2'").arg(word, name);
    if (number >= 0)
        return QStringLiteral("%1 %2").arg(word).arg(number);
    return word;
}

// Each constructor pushes one Context and the destructor pops the last one, so scopes must nest
// strictly, as stack objects do.
DocumentReader::Scope::Scope(DocumentReader& reader, QString word) : reader_(reader)
{
    reader_.context_.append({std::move(word), QString(), -1});
}

DocumentReader::Scope::Scope(DocumentReader& reader, QString word, qsizetype number) : reader_(reader)
{
    reader_.context_.append({std::move(word), QString(), number});
}

DocumentReader::Scope::Scope(DocumentReader& reader, QString word, QString name) : reader_(reader)
{
    reader_.context_.append({std::move(word), std::move(name), -1});
}

DocumentReader::Scope::~Scope()
{
    reader_.context_.removeLast();
}

// Replaces the innermost entry and drops its number, so "cube 3" becomes "cube 'Sales'" once the
// name has been read.
void DocumentReader::Scope::rename(QString word, QString name)
{
    reader_.context_.last() = {std::move(word), std::move(name), -1};
}

// ObjectReader

ObjectReader::ObjectReader(const DocumentReader& reader, const Json& value, std::string pointer)
    : reader_(reader), value_(value), pointer_(std::move(pointer))
{
    // A non-object is refused at once; an empty pointer, the document's root, is shown as "/".
    if (!value_.is_object())
        reader_.fail(QStringLiteral("an object was expected, not %1").arg(jsonTypeText(value_)),
                     pointer_.empty() ? std::string("/") : pointer_);
}

void ObjectReader::fail(const QString& problem, const char* key) const
{
    // With a key the pointer leads to that member, otherwise to the object itself.
    reader_.fail(problem, key ? pointerOf(key) : (pointer_.empty() ? std::string("/") : pointer_));
}

const Json* ObjectReader::member(const char* key)
{
    // The key is recorded even when it is absent or null, so finish never flags it; only the raw
    // pointer is stored, so the key's text must outlive this reader, as string literals do.
    used_.push_back(key);
    const auto found = value_.find(key);
    if (found == value_.end() || found->is_null())
        return nullptr;
    return &*found;
}

// has does not record the key, so a member that is only tested here is still reported by finish
// unless another read asks for it.
bool ObjectReader::has(const char* key) const
{
    const auto found = value_.find(key);
    return found != value_.end() && !found->is_null();
}

QString ObjectReader::name()
{
    const Json* value = member("name");
    if (!value)
        fail(QStringLiteral("the member \"name\" is missing"));
    if (!value->is_string())
        fail(QStringLiteral("\"name\" must be a text, not %1").arg(jsonTypeText(*value)), "name");
    // get<std::string> yields the UTF-8 bytes of the text, which fromStdString decodes as UTF-8.
    const QString name = QString::fromStdString(value->get<std::string>());
    if (!isValidName(name))
        fail(QStringLiteral("\"name\" must not be empty nor hold control characters"), "name");
    return name;
}

QString ObjectReader::text(const char* key)
{
    const Json* value = member(key);
    if (!value)
        return {};
    if (!value->is_string())
        fail(QStringLiteral("\"%1\" must be a text, not %2").arg(QLatin1String(key), jsonTypeText(*value)), key);
    return QString::fromStdString(value->get<std::string>());
}

QStringList ObjectReader::names(const char* key)
{
    QStringList result;
    const Json* list = array(key);
    if (!list)
        return result;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& item = (*list)[i];
        // Each entry must be a string and a valid name; the pointer names the entry by index, e.g.
        // /cubes/0/dimensions/2.
        if (!item.is_string() || !isValidName(QString::fromStdString(item.get<std::string>())))
            reader_.fail(QStringLiteral("each entry of \"%1\" must be a name (a text that is not empty)")
                             .arg(QLatin1String(key)),
                         pointerOf(key, i));
        result.append(QString::fromStdString(item.get<std::string>()));
    }
    return result;
}

int ObjectReader::integer(const char* key, int min, int max, int fallback)
{
    const Json* value = member(key);
    if (!value)
        return fallback;
    // is_number_integer holds for signed and unsigned integers alike, so a float such as 3.0 is
    // refused.
    const bool whole = value->is_number_integer();
    const auto problem = [&] {
        return QStringLiteral("\"%1\" must be a whole number from %2 to %3, not %4")
            .arg(QLatin1String(key))
            .arg(min)
            .arg(max)
            .arg(whole ? QString::fromStdString(value->dump()) : jsonTypeText(*value));
    };
    if (!whole)
        fail(problem(), key);
    if (value->is_number_unsigned()) {
        // Integers the library stores as unsigned take this branch and are compared with max as
        // 64-bit unsigned values.
        if (value->get<std::uint64_t>() > static_cast<std::uint64_t>(max))
            fail(problem(), key);
        return static_cast<int>(value->get<std::uint64_t>());
    }
    // The value is compared in 64 bits before narrowing, so e.g. 5000000000 with a max of 100
    // fails instead of wrapping.
    const auto number = value->get<std::int64_t>();
    if (number < min || number > max)
        fail(problem(), key);
    return static_cast<int>(number);
}

double ObjectReader::number(const char* key)
{
    const Json* value = member(key);
    // An absent or null member reads as 0; any JSON number, whole or not, is converted to double.
    if (!value)
        return 0;
    if (!value->is_number())
        fail(QStringLiteral("\"%1\" must be a number, not %2").arg(QLatin1String(key), jsonTypeText(*value)), key);
    return value->get<double>();
}

bool ObjectReader::flag(const char* key, bool fallback)
{
    const Json* value = member(key);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        fail(QStringLiteral("\"%1\" must be true or false, not %2").arg(QLatin1String(key), jsonTypeText(*value)), key);
    return value->get<bool>();
}

QDateTime ObjectReader::dateTime(const char* key)
{
    // Reading through text makes a non-string fail there; an empty text counts as absent and gives
    // a null QDateTime.
    const QString value = text(key);
    if (value.isEmpty())
        return {};
    const QDateTime result = QDateTime::fromString(value, Qt::ISODate);
    if (!result.isValid())
        fail(QStringLiteral("\"%1\" must be a date and time such as 2024-03-31T18:45:00Z, not '%2'")
                 .arg(QLatin1String(key), value),
             key);
    // The result is returned in UTC, whatever offset the text carried.
    return result.toUTC();
}

const Json* ObjectReader::array(const char* key)
{
    const Json* value = member(key);
    if (value && !value->is_array())
        fail(QStringLiteral("\"%1\" must be a list, not %2").arg(QLatin1String(key), jsonTypeText(*value)), key);
    return value;
}

const Json* ObjectReader::object(const char* key)
{
    const Json* value = member(key);
    if (value && !value->is_object())
        fail(QStringLiteral("\"%1\" must be an object, not %2").arg(QLatin1String(key), jsonTypeText(*value)), key);
    return value;
}

void ObjectReader::finish() const
{
    // Keys are compared by content, not by pointer; a linear search over the few keys asked for.
    const auto used = [this](const std::string& key) {
        return std::any_of(used_.begin(), used_.end(), [&key](const char* asked) { return key == asked; });
    };
    // ordered_json keeps the members in document order, so the first unknown member met is the one
    // reported.
    for (auto it = value_.begin(); it != value_.end(); ++it)
        if (!used(it.key()))
            fail(QStringLiteral("unknown member \"%1\"").arg(QString::fromStdString(it.key())), it.key().c_str());
}

} // namespace olap::detail
