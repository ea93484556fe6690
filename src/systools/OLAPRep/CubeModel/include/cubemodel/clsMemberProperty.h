#pragma once

#include <QString>
#include <memory>

namespace cubemodel {

// One member property of a level. Texts start empty and are stored and read as given.
class clsMemberProperty {
public:
    static std::shared_ptr<clsMemberProperty> create();

    clsMemberProperty() = default;
    clsMemberProperty(const clsMemberProperty&) = delete;
    clsMemberProperty& operator=(const clsMemberProperty&) = delete;

    // Free for the client's own use; nothing in the tool set reads it.
    QString Key;

    // Source column for this MemberProperty
    void setSourceColumn(const QString& value) { sourceColumn_ = value; }
    QString SourceColumn() const { return sourceColumn_; }

    // Name for this MemberProperty
    void setPropName(const QString& value) { propName_ = value; }
    QString PropName() const { return propName_; }

private:
    QString sourceColumn_;
    QString propName_;
};

} // namespace cubemodel
