#pragma once

// The whole OLAP object library.
#include "olap/ByExactName.h"
#include "olap/OlapCustomProperties.h"
#include "olap/OlapDimension.h"
#include "olap/OlapError.h"
#include "olap/OlapItems.h"
#include "olap/OlapObject.h"
#include "olap/OlapObjectList.h"
#include "olap/OlapServer.h"
#include "olap/OlapStore.h"
