/*
 * Installs a process-wide SQLite auto-extension that hardens each connection opened afterwards.
 * hardenConnection switches on defensive mode and turns off trusted schema and extension loading,
 * sets the length limits, installs the authorizer and registers two SQL functions: one that
 * reports whether a transaction is open and one that gives exact text for REAL values.
 * installHardening registers the extension once, and it must run before the connections it should
 * cover are opened.
 */
#include "platform/db/hardening.h"

#include "platform/db/realvalues.h"

#include <sqlite3.h>

#include <charconv>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace db {

namespace {

bool isRefusedFunction(const char *name)
{
    // SQLite may pass a null name, and that is allowed through.
    if (!name)
        return false;
    // strcasecmp matches names in any case, since SQL function names are not case-sensitive.
    for (const char *refused : {"load_extension", "blob_import", "blob_export"})
        if (strcasecmp(name, refused) == 0)
            return true;
    return false;
}

int authorize(void *, int action, const char *, const char *arg4, const char *, const char *)
{
    switch (action) {
    case SQLITE_ATTACH:
        return SQLITE_DENY;
    case SQLITE_FUNCTION: // arg4 is the function's name
        return isRefusedFunction(arg4) ? SQLITE_DENY : SQLITE_OK;
    default:
        // Every other action is allowed, so the authorizer blocks only ATTACH and the listed
        // functions.
        return SQLITE_OK;
    }
}

void inTransaction(sqlite3_context *context, int, sqlite3_value **)
{
    // A nonzero autocommit flag means no transaction is open, so the function answers 0.
    sqlite3_result_int(context, sqlite3_get_autocommit(sqlite3_context_db_handle(context)) ? 0 : 1);
}

// exact_real(x): a REAL as the shortest text that reads back as the same
// double; any other value unchanged.
void exactReal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    char text[32];
    // std::to_chars without a precision writes the shortest text that reads back as the same
    // double, and 32 bytes hold any double's shortest form.
    const auto r = std::to_chars(text, text + sizeof text, sqlite3_value_double(argv[0]));
    // SQLITE_TRANSIENT makes SQLite copy the text before the stack buffer goes away.
    sqlite3_result_text(ctx, text, int(r.ptr - text), SQLITE_TRANSIENT);
}

int hardenConnection(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // The driver switches loading back on after opening; the authorizer below
    // still refuses load_extension() in SQL.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueLength);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, kMaxSqlLength);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_set_authorizer(db, authorize, nullptr);
    // SQLITE_DIRECTONLY keeps the function out of schema objects such as views and triggers.
    sqlite3_create_function(db, kInTransactionFunction, 0, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, inTransaction,
                            nullptr, nullptr);
    // SQLITE_INNOCUOUS allows the function in schema objects even though trusted schema is off.
    sqlite3_create_function(db, kExactRealFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                            exactReal, nullptr, nullptr);
    // Returning SQLITE_OK lets the connection's open go on.
    return SQLITE_OK;
}

} // namespace

void installHardening()
{
    static std::once_flag once;
    // sqlite3_auto_extension takes a generic function pointer, hence the cast. call_once keeps the
    // extension from being registered twice.
    std::call_once(once, [] { sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(hardenConnection)); });
}

} // namespace db
