// Programs at work on one data directory at the same moment, each in a
// process of its own.
#include "tests/reliability/helperprocess.h"
#include "tests/reliability/reliabilityrecords.h"
#include "tests/support/testfiles.h"

#include "gradebook/sheetform.h"
#include "store/datastore.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

using namespace reliability;

namespace {

const QByteArray kWorkedRecord = cp(u"2011-2012|Учитель А|История|2\\0701545\r2\\07024034\r2\\070355\rокончание|\r\n");

// The lines of a file, each ended by CR LF; a last line without it is kept
// with a mark, so that it fails every comparison.
QList<QByteArray> recordLines(const QByteArray &file)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    while (from < file.size()) {
        const qsizetype end = file.indexOf("\r\n", from);
        if (end < 0) {
            lines.append(file.mid(from) + "<no line end>");
            break;
        }
        lines.append(file.mid(from, end - from));
        from = end + 2;
    }
    return lines;
}

} // namespace

class TestConcurrent final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
    }

    // Eight writers append a thousand records each to one file at once:
    // every record arrives whole, once, and none is lost.
    void eightWritersLoseNothing()
    {
        constexpr int kWriters = 8;
        constexpr int kRecords = 1000;
        const QString dir = m_tmp->path();
        const QString go = m_tmp->filePath(QStringLiteral("go"));
        std::vector<std::unique_ptr<HelperProcess>> writers;
        QList<HelperProcess *> all;
        for (int w = 0; w < kWriters; ++w) {
            writers.push_back(std::make_unique<HelperProcess>(
                QStringList{QStringLiteral("append"), dir, go, QString::number(w), QString::number(kRecords)}));
            all.append(writers.back().get());
        }
        QVERIFY(startTogether(all, go));
        for (auto &writer : writers)
            QVERIFY2(writer->finishedWell(), qPrintable(writer->results().value(QStringLiteral("error"))));

        const QByteArray book = fileBytes(dir + QStringLiteral("/uhet.txt"));
        const QList<QByteArray> lines = recordLines(book);
        QCOMPARE(lines.size(), kWriters * kRecords);
        QSet<QPair<int, int>> seen;
        int lastIndex[kWriters];
        std::fill(std::begin(lastIndex), std::end(lastIndex), -1);
        for (const QByteArray &line : lines) {
            const QList<QByteArray> numbers = line.split(' ');
            QVERIFY(numbers.size() == 3);
            const int writer = numbers[0].toInt();
            const int index = numbers[1].toInt();
            QVERIFY(writer >= 0 && writer < kWriters);
            QCOMPARE(line, cp(numberedRecord(writer, index)));
            QVERIFY(!seen.contains({writer, index}));
            seen.insert({writer, index});
            // One writer's records stay in its order.
            QVERIFY(index > lastIndex[writer]);
            lastIndex[writer] = index;
        }
        QCOMPARE(seen.size(), kWriters * kRecords);
    }

    // Two programs take the write lock in turn as fast as they can: never
    // both at once (the helper checks inside the lock), no turn lost.
    void lockTakenInTurns()
    {
        constexpr int kTurns = 2000;
        const QString dir = m_tmp->path();
        const QString go = m_tmp->filePath(QStringLiteral("go"));
        const QStringList arguments{QStringLiteral("lockloop"), dir, go, QString::number(kTurns)};
        HelperProcess first(arguments);
        HelperProcess second(arguments);
        QVERIFY(startTogether({&first, &second}, go));
        for (HelperProcess *helper : {&first, &second})
            QVERIFY2(helper->finishedWell(), qPrintable(helper->results().value(QStringLiteral("error"))));
        QCOMPARE(fileBytes(dir + QStringLiteral("/counter")), QByteArray::number(2 * kTurns));
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/inside")));
    }

    // Two programs record the same thing at the same moment: one record,
    // and the other program is told it is already there.
    void sameRecordAtOnce_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("gradebook Запись") << "record";
        QTest::newRow("roster ЗАПИСЬ") << "roster";
    }

    void sameRecordAtOnce()
    {
        QFETCH(QString, program);
        const bool gradebook = program == u"record";
        for (int round = 0; round < 10; ++round) {
            const QString dir = m_tmp->filePath(QStringLiteral("round%1").arg(round));
            QVERIFY(QDir().mkpath(dir));
            if (gradebook)
                QVERIFY(writeText(dir + QStringLiteral("/spisok.txt"), kWorkedList));
            const QString go = dir + QStringLiteral(".go");
            QStringList arguments{program, dir, go};
            if (gradebook)
                arguments.append(QStringLiteral("Учитель А"));
            HelperProcess first(arguments);
            HelperProcess second(arguments);
            QVERIFY(startTogether({&first, &second}, go));
            QVERIFY(first.finishedWell());
            QVERIFY(second.finishedWell());
            QStringList outcomes;
            for (HelperProcess *helper : {&first, &second}) {
                const auto results = helper->results();
                outcomes.append(results.value(QStringLiteral("message")) + QLatin1Char('|')
                                + results.value(QStringLiteral("marks")));
            }
            outcomes.sort();
            if (gradebook) {
                QCOMPARE(outcomes,
                         (QStringList{QStringLiteral("|"), QLatin1Char('|') + gradebook::kOnRecordText.toString()}));
                QCOMPARE(fileBytes(dir + QStringLiteral("/uhet.txt")), kWorkedRecord);
                QCOMPARE(fileBytes(dir + QStringLiteral("/uhet1.txt")), kWorkedRecord + "\r\n");
            } else {
                QCOMPARE(outcomes.value(0), QStringLiteral("|"));
                QVERIFY2(outcomes.value(1).contains(QStringLiteral("уже записан")), qPrintable(outcomes.value(1)));
                QCOMPARE(fileBytes(dir + QStringLiteral("/spisok.txt")), cp(kWorkedList));
            }
        }
    }

    // A correction of the worked sheet races another program's correction,
    // removal or Запись of another sheet. One change of the worked sheet
    // wins and the other program is told, with its marks kept; the journal
    // holds the change that was made, the old record with it.
    void correctionRaces_data()
    {
        QTest::addColumn<QStringList>("other"); // the second program's command after <dir> <go-file>
        QTest::newRow("another correction") << QStringList{QStringLiteral("correct"), QStringLiteral("5,4,3")};
        QTest::newRow("a removal") << QStringList{QStringLiteral("remove")};
        QTest::newRow("a Запись of another sheet")
            << QStringList{QStringLiteral("record"), QStringLiteral("Учитель Б")};
    }

    void correctionRaces()
    {
        QFETCH(QStringList, other);
        const QByteArray before = cp(u"2010-2011|Учитель А|История|1\\07015\r1\\07024\r1\\07033\rокончание|\r\n");
        const QByteArray mine = cp(u"2011-2012|Учитель А|История|2\\0701545\r2\\07024035\r2\\070355\rокончание|\r\n");
        const QByteArray theirs = cp(u"2011-2012|Учитель А|История|2\\07015\r2\\07024\r2\\07033\rокончание|\r\n");
        const QByteArray otherSheet =
            cp(u"2011-2012|Учитель Б|История|2\\0701545\r2\\07024034\r2\\070355\rокончание|\r\n");
        const QString changed = QStringLiteral("другая программа");
        int mineWon = 0;
        for (int round = 0; round < 10; ++round) {
            const QString dir = m_tmp->filePath(QStringLiteral("round%1").arg(round));
            QVERIFY(QDir().mkpath(dir));
            QVERIFY(writeText(dir + QStringLiteral("/spisok.txt"), kWorkedList));
            QVERIFY(writeBytes(dir + QStringLiteral("/uhet.txt"), before + kWorkedRecord + before));
            const QString go = dir + QStringLiteral(".go");
            HelperProcess first({QStringLiteral("correct"), dir, go, QStringLiteral("545,4035,55")});
            HelperProcess second(QStringList{other[0], dir, go} + other.mid(1));
            QVERIFY(startTogether({&first, &second}, go));
            QVERIFY(first.finishedWell());
            QVERIFY(second.finishedWell());
            const auto my = first.results();
            const auto their = second.results();
            const QByteArray book = fileBytes(dir + QStringLiteral("/uhet.txt"));
            const QByteArray journal = fileBytes(dir + QStringLiteral("/zhurnal.txt"));
            QCOMPARE(fileBytes(dir + QStringLiteral("/uhet1.txt")), book);
            if (other[0] == u"record") {
                // Different sheets: both go through.
                QCOMPARE(my.value(QStringLiteral("message")), QString());
                QCOMPARE(their.value(QStringLiteral("message")), QString());
                QCOMPARE(book, before + mine + before + otherSheet);
                QCOMPARE(journal.count("---- "), 1);
                ++mineWon;
                continue;
            }
            const bool won = my.value(QStringLiteral("message")).isEmpty();
            mineWon += won;
            const auto &loser = won ? their : my;
            QVERIFY2(loser.value(QStringLiteral("message")).contains(changed),
                     qPrintable(loser.value(QStringLiteral("message"))));
            QCOMPARE(loser.value(QStringLiteral("recorded")), QString());
            QCOMPARE(loser.value(QStringLiteral("marks")), QStringLiteral("<kept>"));
            QVERIFY((won ? my : their).value(QStringLiteral("recorded")).startsWith(QStringLiteral("Исправлено"))
                    || (!won && their.value(QStringLiteral("recorded")).startsWith(QStringLiteral("Удалено"))));
            const QByteArray winner = won ? mine : other[0] == u"remove" ? QByteArray() : theirs;
            QCOMPARE(book, before + winner + before);
            QCOMPARE(journal.count("---- "), 1);
            // The journal holds the record as it was, and what replaced it.
            QVERIFY(journal.contains(cp(u"Было в uhet.txt:\r\n2011-2012|Учитель А|История|2\\0701545\r\n2\\07024034\r\n"
                                        u"2\\070355\r\nокончание|\r\n")));
            QVERIFY(
                journal.contains(winner.isEmpty() ? cp(u"запись удалена.") : winner.chopped(2).replace('\r', "\r\n")));
        }
        qInfo("the first correction won %d of 10 rounds", mineWon);
    }

    // monitor reads the grade book while gradebook corrects a sheet in the
    // middle of it over and over: every read is the old book or the new one,
    // and both are seen.
    void readsWhileCorrecting()
    {
        const QString dir = m_tmp->path();
        QVERIFY(writeText(dir + QStringLiteral("/spisok.txt"), kWorkedList));
        QByteArray half;
        for (int n = 0; half.size() < (1 << 18); ++n)
            half += cp(QStringLiteral("2010-2011|Учитель %1|История|1\\07015\r1\\07024\rокончание|\r\n").arg(n));
        const QByteArray corrected = cp(u"2011-2012|Учитель А|История|2\\07015\r2\\07024\r2\\07033\rокончание|\r\n");
        const QList<QByteArray> versions{half + kWorkedRecord + half, half + corrected + half};
        QVERIFY(writeBytes(dir + QStringLiteral("/uhet.txt"), versions[0]));
        HelperProcess corrector({QStringLiteral("correctloop"), dir});
        QVERIFY(corrector.waitReady());
        const store::DataStore store(dir);
        int seen[2] = {0, 0};
        for (int read = 0; read < 2000 && (read < 200 || !seen[0] || !seen[1]); ++read) {
            const store::ReadResult book = store.readWholeFile(store::kGradeBookFile);
            QVERIFY2(!book.error, book.error ? qPrintable(book.error->message()) : "");
            const qsizetype version = versions.indexOf(book.bytes);
            QVERIFY2(version >= 0, qPrintable(QStringLiteral("read %1: %2 bytes").arg(read).arg(book.bytes.size())));
            ++seen[version];
            // As monitor reads, a report at a time: on Windows the rename
            // that replaces the file waits for the reader to close it.
            QThread::msleep(1);
        }
        qInfo("reads of the old book: %d, of the corrected one: %d", seen[0], seen[1]);
        QVERIFY(seen[0] > 0 && seen[1] > 0);
    }

    // monitor runs its start-up and both reports over and over while
    // gradebook records sheet after sheet.
    void reportsWhileRecording()
    {
        constexpr int kSheets = 200;
        const QString dir = m_tmp->path();
        QVERIFY(writeText(dir + QStringLiteral("/spisok.txt"), kWorkedList));
        const QString stop = m_tmp->filePath(QStringLiteral("stop"));
        HelperProcess reader({QStringLiteral("readloop"), dir, stop});
        QVERIFY(reader.waitReady());
        HelperProcess writer({QStringLiteral("recordloop"), dir, QStringLiteral("0"), QString::number(kSheets)});
        QVERIFY(writer.waitReady());
        QVERIFY2(writer.finishedWell(), qPrintable(writer.results().value(QStringLiteral("error"))));
        QVERIFY(writeBytes(stop, "stop"));
        QVERIFY2(reader.finishedWell(), qPrintable(reader.results().value(QStringLiteral("error"))));

        const auto seen = reader.results();
        qInfo("reader: %s rounds, %s with a record still being written",
              qPrintable(seen.value(QStringLiteral("rounds"))), qPrintable(seen.value(QStringLiteral("torn"))));
        QVERIFY(seen.value(QStringLiteral("rounds")).toInt() >= 2);
        QVERIFY(seen.value(QStringLiteral("shown")).toInt() >= 1);
        const QByteArray book = fileBytes(dir + QStringLiteral("/uhet.txt"));
        QCOMPARE(book.count(cp(u"окончание|\r\n")), kSheets);
        QCOMPARE(fileBytes(dir + QStringLiteral("/uhet1.txt")), book);
    }

private:
    std::unique_ptr<QTemporaryDir> m_tmp;
};

QTEST_APPLESS_MAIN(TestConcurrent)
#include "test_concurrent.moc"
