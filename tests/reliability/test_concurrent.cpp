// Programs at work on one data directory at the same moment, each in a
// process of its own.
#include "tests/reliability/helperprocess.h"
#include "tests/reliability/reliabilityrecords.h"
#include "tests/support/testfiles.h"

#include "gradebook/sheetform.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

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
