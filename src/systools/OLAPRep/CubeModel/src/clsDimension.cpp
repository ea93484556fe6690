#include "cubemodel/clsDimension.h"

#include "cubemodel/Collections.h"

namespace cubemodel {

std::shared_ptr<clsDimension> clsDimension::create() { return std::make_shared<clsDimension>(); }

// The children go in a fixed order, whatever order the members are declared in.
clsDimension::~clsDimension()
{
    cubesInDimensions_.release();
    levels_.release();
}

std::shared_ptr<CubesInDimensions> clsDimension::CubesInDimensions() const { return cubesInDimensions_.read(); }
void clsDimension::setCubesInDimensions(std::shared_ptr<cubemodel::CubesInDimensions> value)
{
    cubesInDimensions_.set(std::move(value));
}

std::shared_ptr<Levels> clsDimension::Levels() const { return levels_.read(); }
void clsDimension::setLevels(std::shared_ptr<cubemodel::Levels> value) { levels_.set(std::move(value)); }

} // namespace cubemodel
