#pragma once

#include "cubemodel/Collection.h"

#include <memory>

namespace cubemodel {

class clsCube;
class clsDimension;
class clsLevel;
class clsMeasure;
class clsPartition;
class clsCalcMember;
class clsRole;
class clsMemberProperty;
class clsUser;

// The model's eleven collections. Each is its own class, so that a collection of one kind cannot be
// stored where another is expected, even when both hold the same kind of item (the three collections
// of cubes). Make them with create() and share them by std::shared_ptr.

// Cubes of a report run; a root the client makes.
class Cubes final : public Collection<clsCube> {
public:
    static std::shared_ptr<Cubes> create();
};

// Dimensions of a report run (a root) or of one cube.
class Dimensions final : public Collection<clsDimension> {
public:
    static std::shared_ptr<Dimensions> create();
};

// Levels of one dimension.
class Levels final : public Collection<clsLevel> {
public:
    static std::shared_ptr<Levels> create();
};

// Measures of one cube.
class Measures final : public Collection<clsMeasure> {
public:
    static std::shared_ptr<Measures> create();
};

// Partitions of one cube.
class Partitions final : public Collection<clsPartition> {
public:
    static std::shared_ptr<Partitions> create();
};

// Calculated members of one cube.
class CalcMembers final : public Collection<clsCalcMember> {
public:
    static std::shared_ptr<CalcMembers> create();
};

// Roles of a report run (a root) or of one cube. Its Add gives no value.
class Roles final : public Collection<clsRole, false> {
public:
    static std::shared_ptr<Roles> create();
};

// Member properties of one level.
class MemberProperties final : public Collection<clsMemberProperty> {
public:
    static std::shared_ptr<MemberProperties> create();
};

// The cubes that use one dimension: separate cube objects that hold a few texts, never the cube
// that holds the dimension, so that no object is reachable from itself.
class CubesInDimensions final : public Collection<clsCube> {
public:
    static std::shared_ptr<CubesInDimensions> create();
};

// Users and user groups of one role.
class Users final : public Collection<clsUser> {
public:
    static std::shared_ptr<Users> create();
};

// The cubes that carry one role: separate cube objects, as for CubesInDimensions.
class CubesInRole final : public Collection<clsCube> {
public:
    static std::shared_ptr<CubesInRole> create();
};

} // namespace cubemodel
