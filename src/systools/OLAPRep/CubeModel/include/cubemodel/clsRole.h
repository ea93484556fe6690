#pragma once

#include "cubemodel/LazyChild.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <variant>

namespace cubemodel {

class Users;
class CubesInRole;

// What a role's description holds: a plain value of any kind (a QVariant; an empty QVariant until
// something is set) or a reference to an object of any kind. An object reference shares the object
// (std::shared_ptr<void> keeps it alive and says which object it is); it may be empty.
using AnyValue = std::variant<QVariant, std::shared_ptr<void>>;

// Cube Roles
//
// One role: its database, description and name, its users and user groups, and the cubes that carry
// it. Texts and child collections behave as in clsCube.
class clsRole {
public:
    static std::shared_ptr<clsRole> create();

    clsRole() = default;
    ~clsRole();
    clsRole(const clsRole&) = delete;
    clsRole& operator=(const clsRole&) = delete;

    // Free for the client's own use; nothing in the tool set reads it.
    QString Key;

    void setRoleDatabase(const QString& value) { roleDatabase_ = value; }
    QString RoleDatabase() const { return roleDatabase_; }

    // Description of this Role
    // Stores a copy of a plain value.
    void setRoleDescription(const QVariant& value) { roleDescription_ = value; }
    // Stores a reference to an object, shared with the caller.
    void setRoleDescriptionRef(std::shared_ptr<void> object) { roleDescription_ = std::move(object); }
    // The object when an object reference was stored last, else a copy of the value.
    AnyValue RoleDescription() const { return roleDescription_; }

    std::shared_ptr<cubemodel::Users> Users() const;
    void setUsers(std::shared_ptr<cubemodel::Users> value);

    std::shared_ptr<cubemodel::CubesInRole> CubesInRole() const;
    void setCubesInRole(std::shared_ptr<cubemodel::CubesInRole> value);

    // Name of this Role
    void setRoleName(const QString& value) { roleName_ = value; }
    QString RoleName() const { return roleName_; }

private:
    QString roleDatabase_;
    AnyValue roleDescription_;
    LazyChild<cubemodel::Users> users_;
    LazyChild<cubemodel::CubesInRole> cubesInRole_;
    QString roleName_;
};

} // namespace cubemodel
