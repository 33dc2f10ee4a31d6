// A file's text as server rows, basa/server.txt and the store it opens, and
// the server's words: what needs no server.
#include "store/datacopy.h"
#include "store/recordkinds.h"
#include "store/server/serverrows.h"
#include "store/server/serversettings.h"
#include "store/server/serverstore.h"
#include "store/storechoice.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using store::Records;
using store::server::StoredRow;

// Checks what the server store does with bytes and words alone: cutting a file's text into rows,
// parsing settings, choosing the store a program's folder opens, and wording errors and places.
// Most cases are tables, where a _data slot fills the rows and the slot of the same name runs once
// for each. The metatype declarations let Records and lists of StoredRow pass through those
// tables.
Q_DECLARE_METATYPE(store::Records)
Q_DECLARE_METATYPE(QList<StoredRow>)

namespace {

// The lone \r inside is part of the sheet: only \r\n ends a row, so this text stays in one piece.
const QByteArray kSheet = cp(u"2011-2012|Учитель А|История|1\\0701545\rокончание|");
// The key is the start of the sheet's own line, up to and including the 07 after the backslash.
const QByteArray kSheetKey = cp(u"2011-2012|Учитель А|История|1\\07");

} // namespace

class TestServerRows final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows give the text back, and only a key's first line holds it.
    void rowsOfAText_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<StoredRow>>("rows");

        const QByteArray list = cp(u"|2011-2012;0701Орлова Анна,|");
        // An empty text gives no rows at all, not one empty row.
        QTest::newRow("empty") << Records::GradeBook << QByteArray() << QList<StoredRow>();
        // Three rows: the sheet with its key, the blank line as empty bytes, and the sheet again
        // with no key. Without a row for the blank line the text could not be put together again.
        QTest::newRow("sheets, a key twice, a blank line")
            << Records::GradeBook << kSheet + "\r\n\r\n" + kSheet + "\r\n"
            << QList<StoredRow>{{kSheetKey, kSheet, true}, {{}, {}, true}, {{}, kSheet, true}};
        // The last line has no \r\n, so lineEnd is false and its lone \r stays in the bytes.
        QTest::newRow("a cut last line") << Records::GradeBook << kSheet + "\r\n" + "2011-2012|\r"
                                         << QList<StoredRow>{{kSheetKey, kSheet, true}, {{}, "2011-2012|\r", false}};
        // The key is the first 13 bytes, "|2011-2012;07": the bar, nine for the years, the
        // semicolon and two digits. A line of another shape, such as "damaged", is kept whole with
        // an empty key.
        QTest::newRow("class lists") << Records::ClassLists << list + "\r\ndamaged\r\n"
                                     << QList<StoredRow>{{list.first(13), list, true}, {{}, "damaged", true}};
        // This kind is not cut at its line ends. Its one row already holds the last \r\n, so
        // lineEnd is false and nothing is added when it is read back.
        QTest::newRow("the curriculum, one row")
            << Records::Plan << QByteArray("a\r\nb\r\n") << QList<StoredRow>{{{}, "a\r\nb\r\n", false}};
    }

    void rowsOfAText()
    {
        QFETCH(Records, records);
        QFETCH(QByteArray, text);
        QFETCH(QList<StoredRow>, rows);
        const QList<StoredRow> stored = store::server::storedRows(records, text);
        QCOMPARE(stored, rows);
        QByteArray back;
        // The \r\n cut off each line is put back only where lineEnd is set; the sum must equal the
        // text byte for byte.
        for (const StoredRow &row : stored)
            back += row.bytes + (row.lineEnd ? "\r\n" : "");
        QCOMPARE(back, text);
    }

    void settings_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error"); // empty: read as below
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("timeoutMs");
        // Spaces around the equals sign are dropped and the line that starts with # is passed
        // over. With no timeout line the request timeout is 15000 ms.
        QTest::newRow("all four") << QByteArray(
            "# школа\nhost = 10.0.0.5\nport=5433\ndatabase = school\nuser = ivanova\n")
                                  << QString() << "10.0.0.5:5433" << 15000;
        QTest::newRow("the default port")
            << QByteArray("host=srv\r\ndatabase=school\r\n") << QString() << "srv:5432" << 15000;
        // Notepad of older Windows saves UTF-8 with a byte-order mark.
        QTest::newRow("a byte-order mark")
            << QByteArray("\xEF\xBB\xBFhost=srv\r\ndatabase=school\r\n") << QString() << "srv:5432" << 15000;
        // The file gives seconds and the connection takes milliseconds: 40 becomes 40000.
        QTest::newRow("a timeout") << QByteArray("host=srv\ndatabase=school\ntimeout = 40\n") << QString() << "srv:5432"
                                   << 40000;
        // 5 is under the lowest value allowed, 15. Lines are counted from 1, and the last two
        // columns of a refused row are not looked at.
        QTest::newRow("a timeout below the lock's wait")
            << QByteArray("host=srv\ndatabase=school\ntimeout=5\n") << "Строка 3: timeout — число секунд от 15 до 600."
            << QString() << 0;
        QTest::newRow("no database") << QByteArray("host=srv\n") << "Нужны хотя бы host и database." << QString() << 0;
        QTest::newRow("a bad port") << QByteArray("host=srv\nport=99999\ndatabase=s\n")
                                    << "Строка 2: порт — число от 1 до 65535." << QString() << 0;
        QTest::newRow("a password")
            << QByteArray("host=srv\npassword=x\n")
            << "Строка 2: неизвестное имя «password»; бывают host, port, database, user, timeout." << QString() << 0;
    }

    // basa/server.txt beside the program opens its server; without it the
    // folder basa/copi, with the day's copies when asked; settings that
    // cannot be used give a store that tells why at every access.
    void storeOpened_data()
    {
        QTest::addColumn<QByteArray>("settings"); // null: no server.txt
        QTest::addColumn<bool>("daily");
        QTest::addColumn<QString>("server"); // where the server store connects
        QTest::addColumn<QString>("refusal");
        QTest::newRow("the folder") << QByteArray() << false << QString() << QString();
        QTest::newRow("the folder, copied daily") << QByteArray() << true << QString() << QString();
        QTest::newRow("a server") << QByteArray("host=srv\ndatabase=school\n") << true << "srv:5432" << QString();
        QTest::newRow("settings without a database")
            << QByteArray("host=srv\n") << true << QString() << "Нужны хотя бы host и database.";
    }

    void storeOpened()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, daily);
        QFETCH(QString, server);
        QFETCH(QString, refusal);
        QTemporaryDir program;
        const QString data = program.filePath(QStringLiteral("basa/copi"));
        // The data folder is there in every row, so the choice of store rests on server.txt alone.
        QVERIFY(QDir().mkpath(data));
        QVERIFY(writeBytes(data + QStringLiteral("/spisok.txt"), cp(u"|2011-2012;0701Орлова Анна,|\r\n")));
        const QString settingsFile = program.filePath(QStringLiteral("basa/server.txt"));
        // A null array means no file is written; isNull is used because an empty array would still
        // mean a file, with nothing in it.
        if (!settings.isNull())
            QVERIFY(writeBytes(settingsFile, settings));
        // The prompt counts its calls and gives no password. The count must still be 0 after
        // openStore: opening a store shows no password box.
        int asked = 0;
        const store::OpenedStore opened =
            store::openStore(program.path(), daily ? store::FolderCopies::Daily : store::FolderCopies::None,
                             [&asked](const store::PasswordRequest &) -> std::optional<QString> {
                                 ++asked;
                                 return std::nullopt;
                             });
        QVERIFY(opened.records);
        QCOMPARE(asked, 0);
        // The folder store is given exactly when there is no server.txt. Settings that cannot be
        // used do not fall back to the folder, so nobody writes there by mistake.
        QCOMPARE(opened.folder.has_value(), settings.isNull());
        // A store of another class gives a null pointer and compares as an empty string, which is
        // what the folder rows and the refused row expect.
        const auto *onServer = dynamic_cast<const store::server::ServerStore *>(opened.records.get());
        QCOMPARE(onServer ? onServer->where() : QString(), server);
        if (opened.folder) {
            QCOMPARE(opened.folder->files().dataDirectory(), data);
            // The day's copy is looked for once a write has begun. The session is a temporary that
            // ends with this statement, and the copy has to outlast it; without Daily no such
            // directory may exist.
            QVERIFY(opened.records->beginWrite(0).session);
            const QString copy =
                data + u'/' + store::kArchiveFolder.toString() + u'/' + store::dailyCopyName(QDate::currentDate());
            QCOMPARE(QFileInfo(copy).isDir(), daily);
        }
        if (!refusal.isEmpty()) {
            // The native path of server.txt, then the parser's own words on a line below. The
            // three accesses that follow must all return this same text.
            const QString told = QStringLiteral("Не удалось прочитать файл\n%1\n%2")
                                     .arg(QDir::toNativeSeparators(settingsFile), refusal);
            QCOMPARE(opened.records->unreachable()->message(), told);
            QCOMPARE(opened.records->read(Records::ClassLists).error->message(), told);
            QCOMPARE(opened.records->beginWrite(0).error->message(), told);
        }
    }

    // On a server no message names a file: the errors name the server, the
    // places are the server's.
    void serverWordsNameNoFile()
    {
        using Kind = store::StoreError::Kind;
        const QString where = QStringLiteral("10.0.0.5:5432");
        for (const Kind kind : {Kind::ReadFailed, Kind::WriteFailed, Kind::Unrepresentable, Kind::Busy, Kind::Changed,
                                Kind::Duplicate, Kind::Unreachable}) {
            const QString told = store::StoreError{kind, where, QStringLiteral("|"), true}.message();
            QVERIFY2(told.contains(where) && !told.contains(u"файл"), qPrintable(told));
        }
        // Only asked for its wording, so nothing has to listen at this address.
        const store::server::ServerStore server(
            store::server::ServerSettings{QStringLiteral("10.0.0.5"), 5432, QStringLiteral("school"), {}});
        // Goes through the table of record kinds, so a kind added there is checked here too.
        for (const store::RecordKind &kind : store::kRecordKinds) {
            const store::RecordsPlace place = server.place(kind.records);
            QVERIFY2(!place.in.contains(kind.file) && !place.into.contains(kind.file), qPrintable(place.in));
        }
        QVERIFY2(!server.journalPlace().contains(store::kJournalFile), qPrintable(server.journalPlace()));
    }

    void settings()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QFETCH(QString, where);
        QFETCH(int, timeoutMs);
        const store::server::SettingsRead read = store::server::parseServerSettings(text);
        QCOMPARE(read.error, error);
        // A parse gives either an error or settings, never both and never neither.
        QCOMPARE(read.settings.has_value(), error.isEmpty());
        if (read.settings) {
            QCOMPARE(store::server::connectionParams(*read.settings).where, where);
            QCOMPARE(store::server::connectionParams(*read.settings).requestTimeoutMs, timeoutMs);
        }
    }
};

QTEST_GUILESS_MAIN(TestServerRows)
#include "test_serverrows.moc"
