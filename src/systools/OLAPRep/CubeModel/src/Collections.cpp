/*
 * Defines the create() factory of each collection class; each makes a new empty collection with
 * std::make_shared and hands it back as a shared pointer, since the collections cannot be copied
 * and are meant to be shared.
 */
#include "cubemodel/Collections.h"

namespace cubemodel {

// Each factory returns a list with no items; LazyChild::read calls these when an item's child
// collection is read while none is held.
std::shared_ptr<Cubes> Cubes::create() { return std::make_shared<Cubes>(); }
std::shared_ptr<Dimensions> Dimensions::create() { return std::make_shared<Dimensions>(); }
std::shared_ptr<Levels> Levels::create() { return std::make_shared<Levels>(); }
std::shared_ptr<Measures> Measures::create() { return std::make_shared<Measures>(); }
std::shared_ptr<Partitions> Partitions::create() { return std::make_shared<Partitions>(); }
std::shared_ptr<CalcMembers> CalcMembers::create() { return std::make_shared<CalcMembers>(); }
std::shared_ptr<Roles> Roles::create() { return std::make_shared<Roles>(); }
std::shared_ptr<MemberProperties> MemberProperties::create() { return std::make_shared<MemberProperties>(); }
std::shared_ptr<CubesInDimensions> CubesInDimensions::create() { return std::make_shared<CubesInDimensions>(); }
std::shared_ptr<Users> Users::create() { return std::make_shared<Users>(); }
std::shared_ptr<CubesInRole> CubesInRole::create() { return std::make_shared<CubesInRole>(); }

} // namespace cubemodel
