#pragma once

// Every statement the server store sends, each named once.
namespace store::server::sql {

inline constexpr char kBegin[] = "BEGIN";
inline constexpr char kCommit[] = "COMMIT";
inline constexpr char kRollback[] = "ROLLBACK";
// The files as they stand at one moment, whatever is written meanwhile.
inline constexpr char kBeginSnapshot[] = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";

// The school's write lock, an advisory lock of the session: $1 its key.
inline constexpr char kTryWriteLock[] = "SELECT pg_try_advisory_lock($1)";
inline constexpr char kWriteLock[] = "SELECT pg_advisory_lock($1)";
inline constexpr char kWriteUnlock[] = "SELECT pg_advisory_unlock($1)";
// How long kWriteLock waits: $1 in milliseconds, "0" for ever.
inline constexpr char kSetLockTimeout[] = "SELECT set_config('lock_timeout', $1, false)";

// The rows of file $1 in order.
inline constexpr char kAllRows[] = "SELECT seq, bytes, line_end, changed FROM records WHERE file = $1 ORDER BY seq";
// One statement, so one snapshot: the rows of file $1 changed since $2 and
// those removed.
inline constexpr char kRowsSince[] =
    "SELECT seq, bytes, line_end, changed FROM records WHERE file = $1 AND changed > $2"
    " UNION ALL SELECT seq, NULL::bytea, NULL::boolean, changed FROM removed"
    " WHERE file = $1 AND changed > $2 ORDER BY 1";
// The line that byte $2 of file $1's text belongs to, its line end
// included: its seq, bytes, the offset of its first byte and its key.
inline constexpr char kLineAt[] =
    "SELECT seq, bytes, past - octet_length(bytes) - CASE WHEN line_end THEN 2 ELSE 0 END, key FROM ("
    " SELECT seq, bytes, line_end, key,"
    "  sum(octet_length(bytes) + CASE WHEN line_end THEN 2 ELSE 0 END) OVER (ORDER BY seq) AS past"
    " FROM records WHERE file = $1) AS lines WHERE past > $2 ORDER BY seq LIMIT 1";
// The row of one attempt's writer id $1, when it was written.
inline constexpr char kRowOfWriter[] = "SELECT 1 FROM records WHERE writer = $1";

inline constexpr char kInsertRow[] =
    "INSERT INTO records (file, key, bytes, line_end, writer) VALUES ($1, $2, $3, $4, $5)";
// Row $1 changed or removed only while it still holds bytes $2.
inline constexpr char kUpdateRow[] = "UPDATE records SET bytes = $3, writer = $4 WHERE seq = $1 AND bytes = $2";
inline constexpr char kDeleteRow[] = "DELETE FROM records WHERE seq = $1 AND bytes = $2";
inline constexpr char kDeleteFile[] = "DELETE FROM records WHERE file = $1";

inline constexpr char kInsertJournal[] = "INSERT INTO journal (bytes, writer) VALUES ($1, $2)";
inline constexpr char kJournal[] = "SELECT bytes FROM journal ORDER BY seq";
// The journal's entries of writer id $1, when they were written.
inline constexpr char kJournalOfWriter[] = "SELECT 1 FROM journal WHERE writer = $1";

// An import: how many rows the school holds, then the rows in COPY's text form.
inline constexpr char kCountAll[] = "SELECT (SELECT count(*) FROM records) + (SELECT count(*) FROM journal)";
inline constexpr char kCopyRows[] = "COPY records (file, key, bytes, line_end, writer) FROM STDIN";

} // namespace store::server::sql
