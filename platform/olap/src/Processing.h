#pragma once

namespace olap::detail {

class CubeNode;
class DatabaseDocument;
struct DimensionData;

// Processing as the server does it: checked against the document as it stands on disk, under the
// document's lock, and written back as a whole new document. The in-memory states follow.
void processDimension(DatabaseDocument& doc, const DimensionData& dimension, int processType);
void processCube(DatabaseDocument& doc, const CubeNode& cube, int processType);

} // namespace olap::detail
