/*
 * Opens the built library once per program and looks up its two exported functions by name; a
 * missing one stays null for SetUp to reject.
 */
#include "LoadedLibrary.h"

#include <dlfcn.h>

namespace installodbctest {

namespace {

SetupLibrary load()
{
    SetupLibrary library;
    void* handle = dlopen(INSTALLODBC_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // A failed load marks the current test failed and returns both function pointers null.
        ADD_FAILURE() << "cannot load " << INSTALLODBC_LIBRARY_PATH << ": " << dlerror();
        return library;
    }
    library.testDataSource = reinterpret_cast<ODBCTestDataSourceFunction>(dlsym(handle, "ODBCTestDataSource"));
    library.alterTableSpaceSize =
        reinterpret_cast<ODBCAlterBBTableSpaceSizeFunction>(dlsym(handle, "ODBCAlterBBTableSpaceSize"));
    return library;
}

} // namespace

const SetupLibrary& setupLibrary()
{
    static const SetupLibrary library = load();
    return library;
}

} // namespace installodbctest
