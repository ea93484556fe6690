#pragma once

namespace olap::detail {

class CubeNode;
class DatabaseDocument;
struct DimensionData;

// Processing as the server does it: checked against the document and the processing states as they
// stand on disk, under the document's lock, and recorded in the journal of states beside the
// document. The in-memory states follow.
void processDimension(DatabaseDocument& doc, const DimensionData& dimension, int processType);
void processCube(DatabaseDocument& doc, const CubeNode& cube, int processType);

} // namespace olap::detail
