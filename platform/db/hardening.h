#pragma once
// Hardening of every SQLite connection of the process. The ODBC driver adds
// file-reading and file-writing SQL functions (blob_import, blob_export), turns
// on extension loading for each connection and leaves trusted_schema on. It
// uses the system SQLite library, so an auto-extension registered here runs on
// each of its connections: defensive mode, no trusted schema, no extension
// loading, length limits, and an authorizer that refuses load_extension,
// blob_import, blob_export and ATTACH.

namespace db {

// Registers the auto-extension; later calls do nothing. Runs before the first
// connection is made (Transaction::connect calls it too).
void installHardening();

// Limits set on every connection.
inline constexpr int kMaxValueLength = 256 * 1024 * 1024;   // one text or blob value
inline constexpr int kMaxSqlLength = 1024 * 1024;           // one statement's text

} // namespace db
