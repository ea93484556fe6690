#pragma once

namespace ado {

// Whether a connection or recordset is usable; the values are the ones ADO callers know.
enum class ObjectState { Closed = 0, Open = 1 };

// How a recordset reads its rows. ForwardOnly reads one row at a time from the server and cannot go
// back; Static reads every row when it opens, so that it can return to the first row.
enum class CursorType { ForwardOnly = 0, Static = 3 };

} // namespace ado
