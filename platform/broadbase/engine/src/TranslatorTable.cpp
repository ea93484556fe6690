#include "TranslatorImpl.h"

#include "ColumnTypes.h"
#include "broadbase/Decimal.h"
#include "broadbase/ServerError.h"

namespace broadbase::sql {

namespace {

// Words that end a column's type and begin its constraints.
constexpr std::array<std::string_view, 11> ColumnConstraintWords = {
    "CONSTRAINT", "PRIMARY", "NOT", "NULL", "UNIQUE", "CHECK", "DEFAULT", "COLLATE", "REFERENCES", "GENERATED", "AS"};

// The types a column may be declared with (the words before a length or precision).
constexpr std::array<std::string_view, 26> ColumnTypeNames = {
    "VARCHAR", "VARCHAR2", "NVARCHAR", "NVARCHAR2", "CHAR", "NCHAR", "CHARACTER", "CHARACTER VARYING",
    "LONG VARCHAR", "TEXT", "SMALLINT", "INTEGER", "INT", "BIGINT", "DOUBLE", "DOUBLE PRECISION", "FLOAT", "REAL",
    "DECIMAL", "NUMERIC", "NUMBER", "DATE", "TIME", "TIMESTAMP", "DATETIME", "VARBINARY"};

// Types whose length the server enforces.
constexpr std::array<std::string_view, 7> LengthTypes = {
    "VARCHAR", "VARCHAR2", "NVARCHAR", "NVARCHAR2", "CHAR", "NCHAR", "CHARACTER"};

} // namespace

void Translator::createTable()
{
    std::size_t open = tableItem(2, TableUse::Create);
    if (!at(open).isSymbol("("))
        throw ServerError(Failure::NotSupported, "CREATE TABLE needs a list of columns");
    // a table's own conflict clause would make its INSERTs and UPDATEs into INSERT OR ... and
    // UPDATE OR ..., which the server does not have
    for (std::size_t i = open; i + 1 < t_.size(); ++i) {
        if (t_[i].isWord("ON") && t_[i + 1].isWord("CONFLICT"))
            throw ServerError(Failure::NotSupported, "Statement not supported: ON CONFLICT");
    }
    // Split the column list at its top-level commas.
    std::size_t itemStart = open + 1;
    std::size_t depth = 1;
    std::size_t i = open + 1;
    for (; i < t_.size() && depth > 0; ++i) {
        if (t_[i].isSymbol("(")) {
            ++depth;
        } else if (t_[i].isSymbol(")") || (t_[i].isSymbol(",") && depth == 1)) {
            if (t_[i].isSymbol(")") && --depth > 0)
                continue;
            columnDefinition(itemStart, i);
            itemStart = i + 1;
        }
    }
    if (depth > 0)
        syntaxError(i, "Unbalanced parenthesis");
    const std::size_t close = i - 1;
    // TABLESPACE "X" INDEX TABLESPACE "Y": the tablespaces must exist; the storage keeps no
    // tablespaces, so the clauses go no further.
    std::size_t j = close + 1;
    while (j < t_.size()) {
        if (at(j).isWord("INDEX"))
            ++j;
        if (at(j).isWord("TABLESPACE") && at(j + 1).isName()) {
            std::string tablespace = nameOf(t_[j + 1]);
            if (!names_.tablespaceExists(tablespace))
                throw ServerError(Failure::TablespaceNotFound, "Tablespace " + tablespace + " does not exist");
            j += 2;
        } else if (at(j).isSymbol(";") && j + 1 == t_.size()) {
            ++j;
        } else {
            syntaxError(j, "TABLESPACE expected");
        }
    }
    edits_.push_back({t_[close].end, text_.size(), ""});
    keyIntegers();
}

// An exact or integer column whose value the storage computes, from the expression in parentheses
// at open: the expression goes through the function of the column's kind, so that an exact value
// is rounded to the column's scale wherever it is computed, and one that the column cannot hold as
// computed fails there.
void Translator::generatedValue(std::size_t open, std::size_t end, const StoredColumn& column)
{
    const std::size_t close = closingParenthesis(open, end);
    edits_.push_back({t_[open].end, t_[open].end, checkedCallHead(column)});
    edits_.push_back({t_[close].begin, t_[close].begin, checkedCallTail(column)});
}

// One item of a column list, tokens [begin, end): a column (name type constraints) or a table
// constraint. A text column of limited length gets the check that keeps longer values out.
void Translator::columnDefinition(std::size_t begin, std::size_t end)
{
    if (begin >= end)
        syntaxError(begin, "Column definition expected");
    for (std::size_t i = begin; i < end; ++i) {
        if (t_[i].isWord("REFERENCES"))
            tableItem(i + 1, TableUse::Target);
    }
    const Token& first = t_[begin];
    if (first.isWord("CONSTRAINT") || first.isWord("PRIMARY") || first.isWord("UNIQUE")
        || first.isWord("CHECK") || first.isWord("FOREIGN")) {
        for (std::size_t i = begin; i + 2 < end; ++i) {
            if (!(t_[i].isWord("PRIMARY") && t_[i + 1].isWord("KEY") && t_[i + 2].isSymbol("(")))
                continue;
            for (std::size_t j = i + 3; j < end && !t_[j].isSymbol(")"); ++j) {
                if (t_[j].isName() && !t_[j].isWord("ASC") && !t_[j].isWord("DESC") && !t_[j].isWord("COLLATE"))
                    tableKey_.push_back(nameOf(t_[j]));
            }
        }
        return;
    }
    if (!first.isName())
        syntaxError(begin, "Column name expected");
    valueChecks(begin, end);
    std::size_t k = begin + 1;
    if (k >= end || !isOneOf(t_[k], LengthTypes))
        return;
    if (t_[k].isWord("CHARACTER") && k + 1 < end && t_[k + 1].isWord("VARYING"))
        ++k;
    if (!(k + 3 < end && at(k + 1).isSymbol("(") && at(k + 2).kind == TokenKind::Number
          && at(k + 3).isSymbol(")")))
        return;
    const std::string_view digits = t_[k + 2].text;
    if (digits.find_first_not_of("0123456789") != std::string_view::npos || digits.size() > 9
        || std::stol(std::string(digits)) == 0)
        syntaxError(k + 2, "Invalid length");
    const std::string length(digits);
    const std::string column = nameOf(first);
    edits_.push_back({t_[end - 1].end, t_[end - 1].end,
                      " CONSTRAINT " + quoteName(std::string(LengthCheckPrefix) + length + ":" + column)
                          + " CHECK (length(" + std::string(first.text) + ") <= " + length + ")"});
}

// The checks of a column [begin, end) by its type: integers keep to their type's range; exact
// numbers are stored as text in the order of their values; dates and times are texts of their
// kind; texts are texts, never bytes.
void Translator::valueChecks(std::size_t begin, std::size_t end)
{
    std::size_t typeEnd = begin + 1;
    while (typeEnd < end && t_[typeEnd].kind == TokenKind::Word && !isOneOf(t_[typeEnd], ColumnConstraintWords))
        ++typeEnd;
    checkTypeName(begin, typeEnd);
    if (at(typeEnd).isSymbol("(")) {
        std::size_t close = typeEnd;
        while (close < end && !t_[close].isSymbol(")"))
            ++close;
        if (close < end)
            typeEnd = close + 1;
    }
    const Token& first = t_[begin];
    const std::size_t typeBegin = t_[begin + 1].begin;
    const ColumnType type = types::fromDeclaration(text_.substr(typeBegin, t_[typeEnd - 1].end - typeBegin));
    const std::string column = nameOf(first);
    if (typeEnd == begin + 2 && t_[begin + 1].isWord("INTEGER") && hasWords(typeEnd, end, "NOT", "NULL"))
        notNullIntegers_.push_back({column, typeBegin, hasWords(typeEnd, end, "PRIMARY", "KEY")});
    if (type.kind == ColumnType::Date || type.kind == ColumnType::Time || type.kind == ColumnType::Timestamp) {
        const char* typeName = type.kind == ColumnType::Date ? "DATE"
                               : type.kind == ColumnType::Time ? "TIME"
                                                               : "TIMESTAMP";
        edits_.push_back({t_[end - 1].end, t_[end - 1].end,
                          " CHECK (" + std::string(types::DateTimeFunction) + "(" + std::string(first.text) + ", '"
                              + typeName + "', " + quoteText(column) + "))"});
    } else if (type.kind == ColumnType::Text || type.kind == ColumnType::FixedText
               || type.kind == ColumnType::LongText) {
        const char* typeName = type.kind == ColumnType::Text        ? "VARCHAR"
                               : type.kind == ColumnType::FixedText ? "CHAR"
                                                                    : "LONG VARCHAR";
        edits_.push_back({t_[end - 1].end, t_[end - 1].end,
                          " CONSTRAINT " + quoteName(std::string(types::TextMarker) + typeName + ":" + column)
                              + " CHECK (typeof(" + std::string(first.text) + ") <> 'blob')"});
    } else if (const std::optional<types::IntegerRange> range = types::integerRange(type.kind)) {
        const char* typeName = types::integerTypeName(type.kind);
        const std::string name(first.text);
        // The storage keeps a number beyond 64 bits, and the smallest 64-bit number reached by
        // rounding, as a binary fraction: in a BIGINT column every such one is out of range.
        const std::string check = type.kind == ColumnType::BigInt
                                      ? "typeof(" + name + ") <> 'real' OR (" + name + " > "
                                            + std::to_string(range->min) + " AND " + name + " < "
                                            + std::to_string(range->max) + ")"
                                      : "typeof(" + name + ") NOT IN ('integer', 'real') OR " + name
                                            + " BETWEEN " + std::to_string(range->min) + " AND "
                                            + std::to_string(range->max);
        edits_.push_back({t_[end - 1].end, t_[end - 1].end, types::finiteCheck(typeName, column, name)});
        edits_.push_back({t_[end - 1].end, t_[end - 1].end,
                          " CONSTRAINT " + quoteName(std::string(types::RangeMarker) + typeName + ":" + column)
                              + " CHECK (" + check + ")"});
        const StoredColumn stored{column, false, 0, 0, typeName};
        for (std::size_t i = typeEnd; i < end; ++i) {
            if (t_[i].isWord("AS") && at(i + 1).isSymbol("(")) {
                generatedValue(i + 1, end, stored);
                break;
            }
        }
    } else if (type.kind == ColumnType::Decimal || type.kind == ColumnType::Numeric) {
        if (type.length < 1 || type.length > Decimal::MaxPrecision || type.scale < 0 || type.scale > type.length)
            throw ServerError(Failure::Syntax, "Invalid precision or scale for column " + column
                                                   + ": at most " + std::to_string(Decimal::MaxPrecision)
                                                   + " digits, of which at most all after the point");
        edits_.push_back({typeBegin, typeBegin, std::string(types::ExactTextMarker)});
        edits_.push_back({t_[end - 1].end, t_[end - 1].end, " COLLATE " + std::string(types::DecimalCollation)});
        const StoredColumn stored{column, true, static_cast<int>(type.length), type.scale};
        for (std::size_t i = typeEnd; i < end; ++i) {
            if (t_[i].isWord("DEFAULT") && i + 1 < end) {
                i = exactDefault(i + 1, end, stored);
            } else if (t_[i].isWord("AS") && at(i + 1).isSymbol("(")) {
                generatedValue(i + 1, end, stored);
                return;
            }
        }
        // Every statement that the server knows writes the column's values through the decimal
        // function; the guard refuses any other write of a value that is not so, rather than
        // keep it unrounded.
        const std::string name(first.text);
        edits_.push_back({t_[end - 1].end, t_[end - 1].end,
                          " CONSTRAINT " + quoteName(std::string(types::ExactFormMarker) + exactTypeName(stored) + ":"
                                                     + column)
                              + " CHECK (" + name + " IS " + decimalCallHead() + name
                              + decimalCallTail(stored.precision, stored.scale, column) + " COLLATE BINARY)"});
    } else if (type.kind == ColumnType::Binary) {
        // bytes are kept as given, never read as a number
        edits_.push_back({typeBegin, typeBegin, std::string(types::BinaryMarker)});
    }
}

std::string Translator::exactTypeName(const StoredColumn& column)
{
    return "DECIMAL(" + std::to_string(column.precision) + "," + std::to_string(column.scale) + ")";
}

// The default of an exact column, from i (after DEFAULT): a number, a text that is one, or
// either in parentheses, is stored as the column keeps it (rounded to its scale), so that a row
// that takes it holds the value as any other write leaves it; NULL stays. Anything else is
// refused here, not by every INSERT later. Returns the index of the default's last token.
std::size_t Translator::exactDefault(std::size_t i, std::size_t end, const StoredColumn& column)
{
    std::size_t last = i;
    if (t_[i].isSymbol("(")) {
        last = closingParenthesis(i, end);
    } else if ((t_[i].isSymbol("-") || t_[i].isSymbol("+")) && i + 1 < end) {
        last = i + 1;
    }
    const TokenRange value = withoutParentheses(t_, {i, last});
    const Token& literal = t_[value.last];
    const bool sign = value.first + 1 == value.last && (t_[value.first].isSymbol("-") || t_[value.first].isSymbol("+"));
    if (value.first == value.last && literal.isWord("NULL"))
        return last;
    std::optional<Decimal> number;
    if (literal.kind == TokenKind::Number && (value.first == value.last || sign))
        number = Decimal::parse(std::string(sign ? t_[value.first].text : "") + std::string(literal.text));
    else if (literal.kind == TokenKind::String && value.first == value.last)
        number = Decimal::parse(stringValue(literal));
    else
        throw ServerError(Failure::NotSupported, "Statement not supported: the default of column " + column.name
                                                     + " of type " + exactTypeName(column)
                                                     + " is no number");
    if (!number)
        throw ServerError(Failure::NotANumber,
                          "Invalid number for column " + column.name + " of type " + exactTypeName(column));
    const Decimal rounded = number->rounded(column.scale);
    if (rounded.integerDigits() > column.precision - column.scale)
        throw ServerError(Failure::OutOfRange, "Numeric value out of range for column " + column.name + " of type "
                                                   + exactTypeName(column));
    edits_.push_back({t_[i].begin, t_[last].end, quoteText(rounded.text())});
    return last;
}

// The words of a column's type, tokens (begin, typeEnd), must name one of the server's types: the
// storage would take any word and keep values by a rule of its own, unlike the type that
// clients are told.
void Translator::checkTypeName(std::size_t begin, std::size_t typeEnd) const
{
    std::string words;
    for (std::size_t i = begin + 1; i < typeEnd; ++i)
        words += (words.empty() ? "" : " ") + upperCase(t_[i].text);
    const std::string column = nameOf(t_[begin]);
    if (words.empty())
        throw ServerError(Failure::Syntax, "Column " + column + " needs a type");
    if (std::find(ColumnTypeNames.begin(), ColumnTypeNames.end(), words) == ColumnTypeNames.end())
        throw ServerError(Failure::NotSupported, "Statement not supported: type " + words + " of column " + column);
}

// Whether the tokens [begin, end) hold the two words one after the other.
bool Translator::hasWords(std::size_t begin, std::size_t end, std::string_view first, std::string_view second) const
{
    for (std::size_t i = begin; i + 1 < end; ++i) {
        if (t_[i].isWord(first) && t_[i + 1].isWord(second))
            return true;
    }
    return false;
}

// The INTEGER NOT NULL column that is the table's primary key, by a constraint of its own or of
// the table, is declared to the storage behind the key marker.
void Translator::keyIntegers()
{
    for (const NotNullInteger& column : notNullIntegers_) {
        const bool key = column.primaryKey || (tableKey_.size() == 1 && equalsNoCase(tableKey_[0], column.name));
        if (key)
            edits_.push_back({column.typeBegin, column.typeBegin, std::string(types::KeyIntegerMarker)});
    }
}

} // namespace broadbase::sql
