// The items that hold texts only.
#include "cubemodel/clsCalcMember.h"
#include "cubemodel/clsMeasure.h"
#include "cubemodel/clsMemberProperty.h"
#include "cubemodel/clsPartition.h"
#include "cubemodel/clsUser.h"

namespace cubemodel {

// Each of these five factories makes a new item with empty texts and returns it shared; these
// items hold no child collections, so they keep the default destructor and need no ordered
// release.
std::shared_ptr<clsCalcMember> clsCalcMember::create() { return std::make_shared<clsCalcMember>(); }
std::shared_ptr<clsMeasure> clsMeasure::create() { return std::make_shared<clsMeasure>(); }
std::shared_ptr<clsPartition> clsPartition::create() { return std::make_shared<clsPartition>(); }
std::shared_ptr<clsMemberProperty> clsMemberProperty::create() { return std::make_shared<clsMemberProperty>(); }
std::shared_ptr<clsUser> clsUser::create() { return std::make_shared<clsUser>(); }

} // namespace cubemodel
