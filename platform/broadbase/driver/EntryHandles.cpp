// Entry points: handles and the environment.
#include "Handles.h"
#include "StatementOps.h"

#include <cstdint>

using namespace bbodbc;

namespace {

SQLRETURN freeConnection(Connection* c)
{
    // The environment mutex is locked before the connection mutex. An open session refuses the
    // call with HY010 and leaves the handle usable. Otherwise the statements are destroyed, the
    // connection is taken out of the environment's set, and magic is cleared.
    Environment* env = c->env;
    {
        std::lock_guard<std::mutex> envLock(env->mutex);
        std::lock_guard<std::mutex> lock(c->mutex);
        c->diag.clear();
        if (c->session) {
            c->diag.add("HY010", 0, std::string(broadbase::MessagePrefix) + "Function sequence error: disconnect first");
            return SQL_ERROR;
        }
        // This loop ends only if statement::destroy removes each statement from c->statements.
        while (!c->statements.empty())
            statement::destroy(*c->statements.begin());
        env->connections.erase(c);
        // magic is zeroed while both locks are held, so the handle stops being recognised before
        // the object is gone.
        c->magic = 0;
    }
    // The delete comes after the block closes, because the lock guards still refer to c->mutex,
    // which is destroyed with c.
    delete c;
    return SQL_SUCCESS;
}

SQLRETURN freeStatement(SQLHSTMT handle)
{
    Statement* s = asStatement(handle);
    if (s == nullptr)
        return SQL_INVALID_HANDLE;
    // The statement is destroyed under its connection's mutex, the same lock freeConnection holds
    // while it clears c->statements.
    std::lock_guard<std::mutex> lock(s->connection->mutex);
    statement::destroy(s);
    return SQL_SUCCESS;
}

} // namespace

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT handleType, SQLHANDLE inputHandle, SQLHANDLE* outputHandle)
{
    switch (handleType) {
    case SQL_HANDLE_ENV:
        if (outputHandle == nullptr)
            return SQL_ERROR;
        // An environment has no input handle. If allocation fails, the output is set to null and
        // SQL_ERROR is returned without any record, since there is no handle to hold one.
        try {
            *outputHandle = new Environment();
        } catch (const std::bad_alloc&) {
            *outputHandle = SQL_NULL_HENV;
            return SQL_ERROR;
        }
        return SQL_SUCCESS;
    case SQL_HANDLE_DBC:
        return withEnvironment(inputHandle, [&](Environment& env) {
            if (outputHandle == nullptr)
                throw OdbcError("HY009", "Invalid use of null pointer");
            auto* c = new Connection(&env);
            // The connection is registered in env.connections. SQLFreeHandle on the environment
            // refuses to free it while that set is non-empty.
            env.connections.insert(c);
            *outputHandle = c;
            return SQL_SUCCESS;
        });
    case SQL_HANDLE_STMT:
        return withConnection(inputHandle, [&](Connection& c) {
            if (outputHandle == nullptr)
                throw OdbcError("HY009", "Invalid use of null pointer");
            // A statement can only be allocated on a connection with an open session; otherwise
            // the call fails with 08003.
            if (!c.session)
                throw OdbcError("08003", "Connection not open");
            auto* s = new Statement(&c);
            c.statements.insert(s);
            *outputHandle = s;
            return SQL_SUCCESS;
        });
    case SQL_HANDLE_DESC:
        // Once the connection handle checks out, a descriptor request always fails with HYC00.
        return withConnection(inputHandle, [&](Connection&) -> SQLRETURN {
            throw OdbcError("HYC00", "Descriptors of the application's own are not supported");
        });
    default:
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT handleType, SQLHANDLE handle)
{
    switch (handleType) {
    case SQL_HANDLE_ENV: {
        Environment* env = asEnvironment(handle);
        if (env == nullptr)
            return SQL_INVALID_HANDLE;
        {
            std::lock_guard<std::mutex> lock(env->mutex);
            env->diag.clear();
            // The environment is refused with HY010 while any connection remains. When freed,
            // magic is cleared under the lock and the object is deleted after the lock is
            // released.
            if (!env->connections.empty()) {
                env->diag.add("HY010", 0, std::string(broadbase::MessagePrefix)
                                              + "Function sequence error: free the connections first");
                return SQL_ERROR;
            }
            env->magic = 0;
        }
        delete env;
        return SQL_SUCCESS;
    }
    case SQL_HANDLE_DBC: {
        Connection* c = asConnection(handle);
        return c ? freeConnection(c) : SQL_INVALID_HANDLE;
    }
    case SQL_HANDLE_STMT:
        return freeStatement(handle);
    case SQL_HANDLE_DESC:
        // A valid descriptor handle gives SQL_ERROR, and anything else gives SQL_INVALID_HANDLE.
        return asDescriptor(handle) ? SQL_ERROR : SQL_INVALID_HANDLE; // implicit descriptors live with their statement
    default:
        return SQL_INVALID_HANDLE;
    }
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT statementHandle, SQLUSMALLINT option)
{
    // SQL_DROP bypasses withStatement because freeStatement takes the connection lock itself and
    // deletes the statement.
    if (option == SQL_DROP)
        return freeStatement(statementHandle);
    return withStatement(statementHandle, [&](Statement& s) {
        switch (option) {
        case SQL_CLOSE: statement::closeCursor(s, false); break;
        case SQL_UNBIND: s.columns.clear(); break;
        case SQL_RESET_PARAMS: s.parameters.clear(); break;
        default: throw OdbcError("HY092", "Invalid attribute/option identifier");
        }
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV environmentHandle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    return withEnvironment(environmentHandle, [&](Environment& env) {
        // For these attributes the value is the integer itself carried in the pointer, so it is
        // cast through intptr_t rather than read through the pointer.
        const auto n = static_cast<SQLINTEGER>(reinterpret_cast<std::intptr_t>(value));
        switch (attribute) {
        case SQL_ATTR_ODBC_VERSION:
            if (n != SQL_OV_ODBC2 && n != SQL_OV_ODBC3 && n != SQL_OV_ODBC3_80)
                throw OdbcError("HY024", "Invalid attribute value");
            env.odbcVersion = n;
            break;
        case SQL_ATTR_OUTPUT_NTS:
            // Only SQL_TRUE is accepted, since texts are always written with a closing NUL.
            if (n != SQL_TRUE)
                throw OdbcError("HYC00", "Texts are always returned with a closing NUL");
            break;
        case SQL_ATTR_CONNECTION_POOLING:
        case SQL_ATTR_CP_MATCH:
            break; // pooling is the driver manager's
        default:
            throw OdbcError("HY092", "Invalid attribute identifier: " + std::to_string(attribute));
        }
        return SQL_SUCCESS;
    });
}

SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV environmentHandle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                SQLINTEGER* length)
{
    return withEnvironment(environmentHandle, [&](Environment& env) {
        // All four attributes are read back as 32-bit unsigned values. The result is written
        // without looking at the buffer length.
        SQLUINTEGER result = 0;
        switch (attribute) {
        case SQL_ATTR_ODBC_VERSION: result = static_cast<SQLUINTEGER>(env.odbcVersion.load()); break;
        case SQL_ATTR_OUTPUT_NTS: result = SQL_TRUE; break;
        case SQL_ATTR_CONNECTION_POOLING: result = SQL_CP_OFF; break;
        case SQL_ATTR_CP_MATCH: result = SQL_CP_STRICT_MATCH; break;
        default: throw OdbcError("HY092", "Invalid attribute identifier: " + std::to_string(attribute));
        }
        if (value != nullptr)
            *static_cast<SQLUINTEGER*>(value) = result;
        if (length != nullptr)
            *length = sizeof result;
        return SQL_SUCCESS;
    });
}
