/*
 * Moves a school's files between a folder and the server's tables. Import reads and encodes the
 * whole folder first and only then opens its transaction, so an unreadable file leaves the server
 * untouched. Export goes the other way round: it collects all the texts inside one snapshot and
 * writes to disk after the transaction has ended.
 */
#include "store/server/schooltransfer.h"

#include "store/datastore.h"
#include "store/recordkinds.h"
#include "store/server/serverrows.h"
#include "store/server/serverstore.h"
#include "store/server/statements.h"

#include <QDir>
#include <QSaveFile>

namespace store::server {

namespace {

// A bytea in COPY's text form: "\\x" and hex digits.
QByteArray copyBytes(const QByteArray &bytes)
{
    // COPY takes one of the two backslashes as an escape, and bytea input then reads the rest:
    // "A1" becomes \\x4131. Hex digits hold no tab or line feed, so the data can't break a row.
    return "\\\\x" + bytes.toHex();
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failed write leaves
// the old file whole.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

} // namespace

std::optional<QString> importSchool(PgConnection &connection, const QString &folder)
{
    const DataStore files(folder);
    QByteArray rows;
    for (const RecordKind &kind : kRecordKinds) {
        const ReadResult text = files.readWholeFile(kind.file);
        if (text.error)
            return text.error->message();
        const QByteArray file = kind.file.toUtf8();
        for (const StoredRow &row : storedRows(kind.records, text.bytes)) {
            // The columns are file, key, bytes, line end and the word import. \N is COPY's null
            // and differs from an empty key, which would be \\x. The file name goes in unescaped,
            // so it must hold no tab, line feed or backslash.
            rows += file + '\t' + (row.key ? copyBytes(*row.key) : QByteArray("\\N")) + '\t' + copyBytes(row.bytes)
                + '\t' + (row.lineEnd ? 't' : 'f') + "\timport\n";
        }
    }
    const ReadResult journal = files.readWholeFile(kJournalFile);
    if (journal.error)
        return journal.error->message();

    // `step` carries the first failure down: each later statement runs only while it is ok, and
    // the commit comes last.
    QueryResult step = connection.exec(sql::kBegin);
    if (step.ok())
        step = connection.exec(sql::kCountAll);
    if (step.ok() && step.value(0, 0) != "0") {
        connection.exec(sql::kRollback);
        return QStringLiteral("На сервере %1 уже есть записи этой школы: ничего не перенесено.")
            .arg(connection.where());
    }
    if (step.ok())
        step = connection.copyIn(sql::kCopyRows, rows);
    if (step.ok() && !journal.bytes.isEmpty())
        step = connection.exec(sql::kInsertJournal, {Param{journal.bytes, true, false}, Param{"import"}});
    if (step.ok())
        step = connection.exec(sql::kCommit);
    if (!step.ok()) {
        connection.exec(sql::kRollback);
        return step.error;
    }
    return std::nullopt;
}

std::optional<QString> exportSchool(PgConnection &connection, const QString &folder)
{
    // The files as they stood at one moment, whatever is written meanwhile.
    const QueryResult begun = connection.exec(sql::kBeginSnapshot);
    if (!begun.ok())
        return begun.error;
    QList<std::pair<QString, QByteArray>> texts;
    for (const RecordKind &kind : kRecordKinds) {
        ReadResult text = readRecords(connection, kind.records);
        if (text.error)
            return text.error->message();
        // The folder's copy of a file, as it stands after every recording.
        if (!kind.copyFile.isEmpty())
            texts.append({kind.copyFile.toString(), text.bytes});
        // Moved only after the copy above has taken the bytes.
        texts.append({kind.file.toString(), std::move(text.bytes)});
    }
    ReadResult journal = readJournal(connection);
    if (journal.error)
        return journal.error->message();
    texts.append({kJournalFile.toString(), std::move(journal.bytes)});
    connection.exec(sql::kCommit);

    QString error;
    for (const auto &[name, bytes] : texts) {
        // An empty text creates no file. The first failure ends the loop, with the files before it
        // already replaced.
        if (!bytes.isEmpty() && !writeFile(QDir(folder).filePath(name), bytes, &error))
            return error;
    }
    return std::nullopt;
}

} // namespace store::server
