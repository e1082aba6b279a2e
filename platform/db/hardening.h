#pragma once
// Hardening of every SQLite connection of the process. The ODBC driver adds
// file-reading and file-writing SQL functions (blob_import, blob_export), turns
// on extension loading for each connection and leaves trusted_schema on. It
// uses the system SQLite library, so an auto-extension registered here runs on
// each of its connections: defensive mode, no trusted schema, no extension
// loading, length limits, and an authorizer that refuses load_extension,
// blob_import, blob_export and ATTACH. It also adds kInTransactionFunction,
// through which the transaction object asks SQLite itself whether a
// transaction is open (the driver's own belief can be stale, see
// Transaction).

namespace db {

// Registers the auto-extension; later calls do nothing. Runs before the first
// connection is made (Transaction::connect calls it too).
void installHardening();

// Limits set on every connection.
inline constexpr int kMaxValueLength = 256 * 1024 * 1024; // one text or blob value
inline constexpr int kMaxSqlLength = 1024 * 1024;         // one statement's text

// SELECT tessaly_in_transaction(): 1 while the connection holds an open
// transaction, 0 when SQLite is in autocommit mode. Usable only in statements
// the program runs, never in a schema.
inline constexpr const char *kInTransactionFunction = "tessaly_in_transaction";

} // namespace db
