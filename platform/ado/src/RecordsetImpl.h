#pragma once

#include "ado/Types.h"

#include "Odbc.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace ado {

class ConnectionCore;

// The inside of a recordset: the statement, its columns and the rows read so far.
class RecordsetImpl {
public:
    // How a column's values are read and handed out.
    enum class Kind { Text, Integer, Real, Binary };
    struct Column {
        QString name;
        Kind kind = Kind::Text;
    };
    // One value as the driver gave it: bytes (text in UTF-8), or NULL.
    struct Cell {
        QByteArray bytes;
        bool null = true;
    };
    using Row = std::vector<Cell>;

    // Takes over an executed statement that returned rows and stands on its first row. A static
    // recordset reads every row now and lets the statement go.
    RecordsetImpl(std::shared_ptr<ConnectionCore> core, detail::Handle statement, CursorType cursor);
    ~RecordsetImpl();
    RecordsetImpl(const RecordsetImpl&) = delete;
    RecordsetImpl& operator=(const RecordsetImpl&) = delete;

    bool isOpen() const { return open_; }
    CursorType cursor() const { return cursor_; }
    void close() noexcept;

    bool eof() const;
    void moveFirst();
    void moveNext();

    int columnCount() const { return static_cast<int>(columns_.size()); }
    const Column& column(int index) const;
    int indexOf(const QString& name) const; // -1 when no column has that name

    const Cell& cell(int index) const; // at the current row
    QVariant value(int index) const;
    QString chunk(int index, std::int64_t bytes);

    // Raises the error of an operation on a closed recordset.
    void requireOpen() const;

private:
    void describeColumns();
    bool fetch(Row& row);
    void readCell(SQLUSMALLINT number, Kind kind, Cell& cell);
    void finishStatement() noexcept;
    const Row* currentRow() const;

    struct ChunkState {
        std::int64_t offset = 0;
        QStringDecoder decoder{QStringDecoder::Utf8};
    };

    std::shared_ptr<ConnectionCore> core_;
    detail::Handle statement_;
    CursorType cursor_;
    bool open_ = true;
    std::vector<Column> columns_;
    std::vector<char> buffer_;

    // Forward-only: the current row, whether there is one, and how many rows were passed.
    Row current_;
    bool hasRow_ = false;
    std::int64_t passed_ = 0;
    // Static: every row and the index of the current one (rows_.size() at the end).
    std::vector<Row> rows_;
    std::size_t index_ = 0;

    // Where each column's chunked read stands at the current row; empty until a chunk is read.
    std::vector<ChunkState> chunks_;
};

} // namespace ado
