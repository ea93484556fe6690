/*
 * Turns a failure into diagnostic records, and finds the diagnostics and the lock of a handle of
 * any type. recordFailure rethrows the captured exception to learn its type. It appends exactly
 * one record and always answers SQL_ERROR. diagnosticsOf accepts a handle only when its magic
 * matches the stated type. It also hands back the mutex the caller must lock: statements and
 * descriptors share their connection's lock.
 */
#include "Handles.h"

namespace bbodbc {

OdbcError::OdbcError(const char* sqlState, std::string_view text)
    : state_(sqlState), message_(std::string(broadbase::MessagePrefix).append(text))
{
}

void Diagnostics::warn(const char* sqlState, std::string_view text)
{
    add(sqlState, 0, std::string(broadbase::MessagePrefix).append(text));
}

SQLRETURN recordFailure(Diagnostics& diag, std::exception_ptr failure)
{
    try {
        // Rethrowing is how the type inside an exception_ptr is inspected. OdbcError derives from
        // std::exception, so its clause must come before the std::exception one to keep its own
        // SQLSTATE.
        std::rethrow_exception(failure);
    } catch (const broadbase::ServerError& e) {
        diag.add(e.sqlState(), e.nativeError(), e.message());
    } catch (const OdbcError& e) {
        diag.add(e.sqlState(), 0, e.message());
    } catch (const std::bad_alloc&) {
        diag.add("HY001", 0, std::string(broadbase::MessagePrefix) + "Memory allocation error");
    } catch (const std::exception& e) {
        diag.add("HY000", 0, std::string(broadbase::MessagePrefix) + e.what());
    } catch (...) {
        diag.add("HY000", 0, std::string(broadbase::MessagePrefix) + "Unexpected failure");
    }
    return SQL_ERROR;
}

Diagnostics* diagnosticsOf(SQLSMALLINT handleType, SQLHANDLE handle, std::mutex*& mutex)
{
    switch (handleType) {
    case SQL_HANDLE_ENV:
        if (Environment* e = asEnvironment(handle)) {
            mutex = &e->mutex;
            return &e->diag;
        }
        break;
    case SQL_HANDLE_DBC:
        if (Connection* c = asConnection(handle)) {
            mutex = &c->mutex;
            return &c->diag;
        }
        break;
    case SQL_HANDLE_STMT:
        if (Statement* s = asStatement(handle)) {
            mutex = &s->connection->mutex;
            return &s->diag;
        }
        break;
    case SQL_HANDLE_DESC:
        if (Descriptor* d = asDescriptor(handle)) {
            mutex = &d->owner->connection->mutex;
            return &d->diag;
        }
        break;
    default:
        break;
    }
    return nullptr;
}

} // namespace bbodbc
