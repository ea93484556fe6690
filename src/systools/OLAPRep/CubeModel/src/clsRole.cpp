#include "cubemodel/clsRole.h"

#include "cubemodel/Collections.h"

namespace cubemodel {

std::shared_ptr<clsRole> clsRole::create() { return std::make_shared<clsRole>(); }

// The children go in a fixed order, whatever order the members are declared in. The description goes
// with the role's other values afterwards.
clsRole::~clsRole()
{
    users_.release();
    cubesInRole_.release();
}

std::shared_ptr<Users> clsRole::Users() const { return users_.read(); }
void clsRole::setUsers(std::shared_ptr<cubemodel::Users> value) { users_.set(std::move(value)); }

std::shared_ptr<CubesInRole> clsRole::CubesInRole() const { return cubesInRole_.read(); }
void clsRole::setCubesInRole(std::shared_ptr<cubemodel::CubesInRole> value) { cubesInRole_.set(std::move(value)); }

} // namespace cubemodel
