/*
 * Implements clsCube's factory, its destructor and its five child-collection accessors. Each
 * getter forwards to a LazyChild, which makes and keeps an empty collection on first read, so a
 * getter never returns an empty pointer. Each setter stores the given reference as it is, an empty
 * one included.
 */
#include "cubemodel/clsCube.h"

#include "cubemodel/Collections.h"

namespace cubemodel {

std::shared_ptr<clsCube> clsCube::create() { return std::make_shared<clsCube>(); }

// The children go in a fixed order, whatever order the members are declared in.
clsCube::~clsCube()
{
    // Roles go first, then calculated members, measures, dimensions and partitions; a collection
    // still held elsewhere stays alive.
    roles_.release();
    calcMembers_.release();
    measures_.release();
    dimensions_.release();
    partitions_.release();
}

std::shared_ptr<Roles> clsCube::Roles() const { return roles_.read(); }
void clsCube::setRoles(std::shared_ptr<cubemodel::Roles> value) { roles_.set(std::move(value)); }

std::shared_ptr<CalcMembers> clsCube::CalcMembers() const { return calcMembers_.read(); }
void clsCube::setCalcMembers(std::shared_ptr<cubemodel::CalcMembers> value) { calcMembers_.set(std::move(value)); }

std::shared_ptr<Measures> clsCube::Measures() const { return measures_.read(); }
void clsCube::setMeasures(std::shared_ptr<cubemodel::Measures> value) { measures_.set(std::move(value)); }

std::shared_ptr<Dimensions> clsCube::Dimensions() const { return dimensions_.read(); }
void clsCube::setDimensions(std::shared_ptr<cubemodel::Dimensions> value) { dimensions_.set(std::move(value)); }

std::shared_ptr<Partitions> clsCube::Partitions() const { return partitions_.read(); }
void clsCube::setPartitions(std::shared_ptr<cubemodel::Partitions> value) { partitions_.set(std::move(value)); }

} // namespace cubemodel
