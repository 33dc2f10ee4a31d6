#pragma once

#include "store/recordstore.h"
#include "store/server/pgconnection.h"
#include "store/server/rowcache.h"
#include "store/server/serversettings.h"

#include <memory>

// The records on a PostgreSQL server: one row per line of a data file, in
// the order of its identity `seq`, with its key, its exact windows-1251
// bytes and who wrote it. UNIQUE (file, key) refuses a second record of a
// key however many computers append at once; a correction is one
// transaction of its journal entry and an update that finds the old bytes
// still there. Reads give each file's text byte for byte as the folder
// holds it; messages name the server, never a file.
namespace store::server {

class ServerStore final : public RecordStore
{
public:
    explicit ServerStore(const ServerSettings &settings, PasswordPrompt askPassword = {});
    explicit ServerStore(std::shared_ptr<ServerAccess> access);

    QString where() const { return m_access->params.where; }

    // The rows read before are kept; only those changed since are asked for.
    ReadResult read(Records records) const override;
    // The server that does not answer, or refuses the login.
    std::optional<StoreError> unreachable() const override;
    // Write sessions take the school's advisory lock on a connection of
    // their own: it goes with the connection, however the program ends. A
    // session's connection is kept for the next one.
    WriteStart beginWrite(int lockTimeoutMs) const override;
    // The server's words, naming no file: "на сервере школы", "в журнале
    // исправлений на сервере".
    RecordsPlace place(Records records) const override;
    QString journalPlace() const override;

private:
    std::shared_ptr<ServerAccess> m_access;
    std::shared_ptr<PgConnection> m_reader;
    std::shared_ptr<RowCache> m_rows;
    // The last write session's connection, its lock given back.
    std::shared_ptr<std::unique_ptr<PgConnection>> m_idleWriter;
};

// The text of `records` as the rows give it.
ReadResult readRecords(PgConnection &connection, Records records);

// The data file's name on the server, as in the folder: "uhet.txt".
QString fileOf(Records records);

// The journal's text: its entries in order, as zhurnal.txt holds them.
ReadResult readJournal(PgConnection &connection);

} // namespace store::server
