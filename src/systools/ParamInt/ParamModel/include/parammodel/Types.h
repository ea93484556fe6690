#pragma once

#include <cstdint>
#include <memory>

// The five classes of the parameter model and the shared pointers that hold them. The objects have an
// identity of their own (one schema list can be the list of two clusters at once), so they are always
// held and passed by shared pointer; an empty pointer stands for "no object".
namespace parammodel {

class VYXProperties;
class VYXClusters;
class VYXCluster;
class VYXSchemas;
class VYXSchema;

using VYXPropertiesPtr = std::shared_ptr<VYXProperties>;
using VYXClustersPtr = std::shared_ptr<VYXClusters>;
using VYXClusterPtr = std::shared_ptr<VYXCluster>;
using VYXSchemasPtr = std::shared_ptr<VYXSchemas>;
using VYXSchemaPtr = std::shared_ptr<VYXSchema>;

// Numbers of the errors that the model raises (as host::Error) to its caller.
inline constexpr std::uint32_t NoSuchItemNumber = 9;   // Delete of a position or key the list lacks
inline constexpr std::uint32_t NoObjectNumber = 91;    // an operation that needs an object got none
// Loading the parameter table: a value that does not convert, one that is out of range, a NULL.
inline constexpr std::uint32_t TypeMismatchNumber = 13;
inline constexpr std::uint32_t OverflowNumber = 6;
inline constexpr std::uint32_t InvalidUseOfNullNumber = 94;

} // namespace parammodel
