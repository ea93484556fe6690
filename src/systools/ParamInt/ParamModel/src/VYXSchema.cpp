/*
 * One schema entry with a name, two directories and a selection mark. Setters raise dirty_ only on
 * a real change, CopySchema writes the values across, and EqualSchema compares them.
 */
#include "parammodel/VYXSchema.h"

#include "ChangeValue.h"

namespace parammodel {

using detail::changeValue;

void VYXSchema::setName(const QString& sNewValue)
{
    if (changeValue(name_, sNewValue))
        dirty_ = true;
}

void VYXSchema::setReadDir(const QString& newReaddir)
{
    if (changeValue(readDir_, newReaddir))
        dirty_ = true;
}

void VYXSchema::setFilePoolDir(const QString& newFilePoolDir)
{
    if (changeValue(filePoolDir_, newFilePoolDir))
        dirty_ = true;
}

void VYXSchema::setSelected(bool NewSelected)
{
    if (changeValue(selected_, NewSelected))
        dirty_ = true;
}

// The flag is copied last, so the target ends up with the source's flag whatever the earlier
// setters did.
void VYXSchema::CopySchema(const VYXSchemaPtr& schema) const
{
    if (!schema)
        return;
    schema->setName(name_);
    schema->setReadDir(readDir_);
    schema->setFilePoolDir(filePoolDir_);
    schema->setSelected(selected_);
    schema->setDirty(dirty_);
}

// Null compares as unequal. The flag is ignored, and names are compared case-sensitively.
bool VYXSchema::EqualSchema(const VYXSchemaPtr& schema) const
{
    if (!schema)
        return false;
    return name_ == schema->name_ && readDir_ == schema->readDir_
        && filePoolDir_ == schema->filePoolDir_ && selected_ == schema->selected_;
}

} // namespace parammodel
