#pragma once

namespace broadbase::storage {

// The name of the storage's file layer that reads a server's file ahead: where the storage reads
// the pages of its file one after another (a scan of a table larger than a session's cache), the
// layer reads a larger piece of the file at once and hands the next pages out of it, so that a scan
// costs the system a call per piece rather than per page. The piece read is forgotten at each
// change of the storage's locks (each transaction begins and ends with one) and at each write, so
// that no page another process or connection may have changed meanwhile is ever handed out. The
// journal and the write-ahead log are read as the system layer reads them. Registered with the
// storage at the first call.
const char* readAheadLayer();

} // namespace broadbase::storage
