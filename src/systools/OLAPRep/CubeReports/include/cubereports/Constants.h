#pragma once

#include <cstdint>

// The public enumerations of the reports: how a showing of the selection dialog ended, whether a
// report shows progress windows, and the rows of the three section trees.
namespace cubereports {

enum LastActionEnum : std::int32_t {
    laNone = 0,
    laOK = 1,  // never assigned; kept so that the values stay as clients know them
    laCancel = 2,
    laReport = 3,
};

enum InitModeEnum : std::int32_t {
    imOLAPServer = 0,  // the default of a report object: no progress window
    imApplication = 1, // progress windows shown
};

// Rows of the cube report's section tree; the first and last bracket them.
enum CubeInfoNames : std::int32_t {
    cinBegin = 0,
    cinCubeRoles = 1,
    cinpart = 2,
    cinDS = 3,
    cinDim = 4,
    cinDimLevelName = 5,
    cinMsr = 6,
    cinCalcMbr = 7,
    cinEnd = 8,
};

// Rows of the dimension report's section tree.
enum DimInfoNames : std::int32_t {
    dinBegin = 0,
    dinLevel = 1,
    dinLevelProp = 2,
    dinCube = 3,
    dinEnd = 4,
};

// Rows of the role report's section tree.
enum RoleInfoNames : std::int32_t {
    rinBegin = 0,
    rinUser = 1,
    rinCube = 2,
    rinEnd = 3,
};

} // namespace cubereports
