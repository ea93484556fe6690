/*
 * Implements clsLevel's factory, a destructor that drops the member properties first, and the
 * accessor pair whose getter makes an empty MemberProperties on first read.
 */
#include "cubemodel/clsLevel.h"

#include "cubemodel/Collections.h"

namespace cubemodel {

std::shared_ptr<clsLevel> clsLevel::create() { return std::make_shared<clsLevel>(); }

clsLevel::~clsLevel()
{
    memberProperties_.release();
}

std::shared_ptr<MemberProperties> clsLevel::MemberProperties() const { return memberProperties_.read(); }
void clsLevel::setMemberProperties(std::shared_ptr<cubemodel::MemberProperties> value)
{
    memberProperties_.set(std::move(value));
}

} // namespace cubemodel
