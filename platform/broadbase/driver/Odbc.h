#pragma once

// The ODBC API as unixODBC declares it. The declarations are made visible, so that the entry points
// defined with them are the only symbols the driver exports (everything else is hidden).
#pragma GCC visibility push(default)
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#pragma GCC visibility pop
