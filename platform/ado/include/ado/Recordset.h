#pragma once

#include "ado/Types.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

namespace ado {

class RecordsetImpl;

// One column of a recordset, read at the recordset's current row. A Field is a light handle: it stays
// valid as long as the recordset it came from, and always shows the row the recordset stands on.
class Field {
public:
    QString name() const;

    // The value at the current row: a null QVariant for SQL NULL, a QString for text (so that NULL and
    // the empty text stay apart), qlonglong for whole numbers, double for other numbers, QByteArray for
    // binary data.
    QVariant value() const;
    bool isNull() const;

    // The size of the value in bytes (text counted in its UTF-8 form); 0 for NULL.
    std::int64_t actualSize() const;

    // Reads the next piece of a text value, at most `bytes` bytes of it, going on where the previous
    // call for this field at this row stopped. Pieces join to the whole text even when a character
    // straddles the boundary between two of them. Gives an empty text once the value is exhausted and
    // a null QString for NULL.
    QString getChunk(std::int64_t bytes) const;

private:
    friend class Recordset;
    Field(RecordsetImpl* impl, int index) : impl_(impl), index_(index) {}
    RecordsetImpl* impl_;
    int index_;
};

// The rows a statement returned. Created by Connection::execute or Connection::openRecordset; a
// default-constructed recordset, or one from a statement that returns no rows, is closed.
// Fields are found by position (0-based) or by name, compared without regard to case.
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&& other) noexcept;
    Recordset& operator=(Recordset&& other) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    ObjectState state() const;
    bool isOpen() const { return state() == ObjectState::Open; }
    CursorType cursorType() const;

    // True when there is no current row: past the last row, or the result has none.
    bool eof() const;
    // To the first row. A forward-only recordset can do this only while it still stands on its first
    // row; moving to the first row of a result without rows is an error.
    void moveFirst();
    void moveNext();

    int fieldCount() const;
    Field field(int index) const;
    Field field(const QString& name) const;

    void close();

private:
    friend class Connection;
    explicit Recordset(std::unique_ptr<RecordsetImpl> impl);
    RecordsetImpl& openImpl() const;
    std::unique_ptr<RecordsetImpl> impl_;
};

} // namespace ado
