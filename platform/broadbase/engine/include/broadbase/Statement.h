#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3_stmt;
struct sqlite3_value;

namespace broadbase {

class Session;
class ServerError;
namespace sql {
struct Translation;
}

// The type of a result column, as the server describes it to clients.
struct ColumnType {
    enum Kind {
        Text,      // VARCHAR(n)
        FixedText, // CHAR(n)
        LongText,  // LONG VARCHAR, TEXT and texts of no stated length
        SmallInt,
        Integer,
        BigInt,
        Real,
        Decimal,   // DECIMAL(p,s): exact, p digits of which s after the point
        Numeric,   // NUMERIC(p,s), NUMBER(p,s): the same
        Binary,
        Date,      // DATE: 'YYYY-MM-DD'
        Time,      // TIME: 'HH:MM:SS'
        Timestamp, // TIMESTAMP, DATETIME: 'YYYY-MM-DD HH:MM:SS[.fffffffff]'
    };
    Kind kind = Text;
    long long length = 255; // characters for texts, bytes for binaries, digits for numbers
    int scale = 0;          // digits after the point: of a number, of a timestamp's seconds
};

struct ColumnInfo {
    std::string name;
    std::string schema; // of the table the column comes from; empty for an expression
    std::string table;
    ColumnType type;
    bool nullable = true;
};

enum class ValueType { Null, Integer, Real, Text, Blob };

// A value of a result that the server makes up itself (the catalogue's answers): NULL, a number or
// a text.
using ResultValue = std::variant<std::monostate, long long, std::string>;
using ResultRow = std::vector<ResultValue>;

// What a statement does, as far as clients need to know.
enum class StatementKind { Query, Insert, Update, Delete, Other };

// A statement of one session, prepared once and run any number of times with new parameter values.
// A query leaves an open cursor that fetch() moves through; the current row's values stay valid
// until the next fetch() or execute().
class Statement {
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    StatementKind kind() const;

    // Parameters are the statement's ? markers, numbered from 1.
    int parameterCount() const;
    void bindNull(int index);
    void bindText(int index, std::string_view value);
    void bindInteger(int index, long long value);
    void bindReal(int index, double value);
    void bindBlob(int index, std::string_view bytes);

    void execute();

    // Columns of a query (0 for other statements), numbered from 0.
    int columnCount() const;
    const ColumnInfo& column(int index);

    // Whether a query's cursor is open (after execute, until closeCursor or a fetch past the end
    // that the caller saw).
    bool cursorOpen() const { return cursorOpen_; }
    // Moves to the next row; false when there is none.
    bool fetch();
    ValueType type(int column) const;
    std::string_view text(int column) const;
    // The same for a value whose type the caller has asked for already.
    std::string_view text(int column, ValueType type) const;
    long long integer(int column) const;
    double real(int column) const;

    // Rows changed by the last execute of an INSERT, UPDATE or DELETE; -1 for other statements.
    long long rowCount() const { return rowCount_; }
    void closeCursor();

private:
    friend class Session;
    Statement(Session& session, std::string_view text);
    // A query whose result is the given rows, with the given columns.
    Statement(Session& session, std::vector<ColumnInfo> columns, const std::vector<ResultRow>& rows);
    void detach(); // the session ends before the statement
    // Translates the statement's text for the catalogue as it is now and prepares it for the storage,
    // keeping the values of parameters bound already.
    void translate();
    // Steps the statement at the start of a run; translates it again first when the tables changed
    // since it was translated, so that it runs as a statement prepared now would.
    int stepAtStart();
    // The failure to report for a step's result code.
    ServerError failureOf(int rc) const;
    void describe();
    // Expressions take the type of their first value in each run.
    void describeExpressions();
    void checkAttached() const;
    // A step made another row current (or none): its values are looked up anew.
    void newRow();
    // The same when the storage's statement changes or its cursor closes.
    void forgetRow();
    // The current row's value of a column, as the storage holds it until the next step.
    sqlite3_value* value(int column) const;
    void changeAsOne();
    void runExport();

    Session* session_;
    std::string text_; // as the client wrote it
    std::unique_ptr<sql::Translation> translation_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<ColumnInfo> columns_;
    std::vector<int> expressions_; // columns that are expressions, not columns of a table
    // The current row's values, each asked of the storage once: a value read through the storage's
    // column calls pays for their checks on every call, and a client reads each value two or three
    // times (its type, its text, its length).
    struct RowValue {
        sqlite3_value* value = nullptr;
        unsigned long long row = 0; // the row it is of
    };
    mutable std::vector<RowValue> rowValues_;
    unsigned long long row_ = 1; // counts the rows made current
    bool cursorOpen_ = false;
    bool pendingRow_ = false;     // execute() stepped to the first row, fetch() has not shown it yet
    bool atEnd_ = false;
    long long rowCount_ = -1;
    bool serverMade_ = false; // rows the server made up itself, not a client's statement
};

} // namespace broadbase
