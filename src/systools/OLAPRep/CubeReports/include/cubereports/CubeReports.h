#pragma once

// The whole public face of the metadata reports.
#include "cubereports/Constants.h"
#include "cubereports/MetaSelCube.h"
#include "cubereports/MetaSelDim.h"
#include "cubereports/MetaSelMain.h"
#include "cubereports/MetaSelRole.h"
