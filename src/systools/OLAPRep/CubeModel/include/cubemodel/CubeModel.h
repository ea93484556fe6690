#pragma once

// The whole cube structure model: nine item classes and the eleven collections that link them.
//
//   Cubes, Dimensions, Roles          roots the client makes
//   clsCube      -> Roles, CalcMembers, Measures, Dimensions, Partitions
//   clsDimension -> Levels, CubesInDimensions
//   clsLevel     -> MemberProperties
//   clsRole      -> Users, CubesInRole
//
// Every link is an owning std::shared_ptr and nothing points back to its owner, so a graph goes away
// completely with its last outside reference, as long as no object is put where it can reach itself
// (the cubes in CubesInDimensions and CubesInRole are separate objects, never the cube that holds the
// dimension or role). The objects belong to the thread that made them and are not locked.

#include "cubemodel/Collection.h"
#include "cubemodel/Collections.h"
#include "cubemodel/clsCalcMember.h"
#include "cubemodel/clsCube.h"
#include "cubemodel/clsDimension.h"
#include "cubemodel/clsLevel.h"
#include "cubemodel/clsMeasure.h"
#include "cubemodel/clsMemberProperty.h"
#include "cubemodel/clsPartition.h"
#include "cubemodel/clsRole.h"
#include "cubemodel/clsUser.h"
