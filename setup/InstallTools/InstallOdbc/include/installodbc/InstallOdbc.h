#pragma once

// The setup library: two C functions that the setup program loads by name while it installs the
// warehouse on a Broadbase server. Each opens its own ODBC connection for the one call and closes
// it before returning; the library keeps nothing between calls, shows nothing and writes no files.
// Texts are NUL-ended 8-bit strings. Both return 1 on success and 0 on failure; a failure's text goes
// into the caller's buffer, cut to its size (terminator included); a size of 0 or less, or a null
// buffer, leaves the buffer alone.
#include <stdint.h>

#if defined(INSTALLODBC_BUILDING)
#define INSTALLODBC_EXPORT __attribute__((visibility("default")))
#else
#define INSTALLODBC_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Whether the data source can be reached with the user and password. On failure the buffer gets the
// connection's first diagnostic message (without its state code), or "Unknown ODBC Error".
INSTALLODBC_EXPORT int32_t ODBCTestDataSource(const char* dataSource, const char* user, const char* password,
                                              char* errorText, int32_t errorTextSize);

// Makes sure the tablespace has at least requiredFreeMegabytes free, adding one data file beside the
// tablespace's last one when it is two or more megabytes short. The buffer is emptied first.
INSTALLODBC_EXPORT int32_t ODBCAlterBBTableSpaceSize(const char* dataSource, const char* user,
                                                     const char* password, const char* tablespace,
                                                     int32_t requiredFreeMegabytes, char* errorText,
                                                     int32_t errorTextSize);

// The functions' types, for callers that look them up in the loaded library.
typedef int32_t (*ODBCTestDataSourceFunction)(const char*, const char*, const char*, char*, int32_t);
typedef int32_t (*ODBCAlterBBTableSpaceSizeFunction)(const char*, const char*, const char*, const char*, int32_t,
                                                     char*, int32_t);

#ifdef __cplusplus
}
#endif
