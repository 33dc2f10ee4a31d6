// A grade book of 200 MB: start-up and both reports still work, and the
// process that runs them needs at most twice the file's size in memory.
#include "tests/reliability/helperprocess.h"
#include "tests/support/testfiles.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a large grade book in a temporary directory, has a helper process run start-up and both
// reports on it, then checks the helper's results. The choices for both reports reach the helper
// through environment variables, and its answers come back as named results. Running the work in
// another process keeps the memory this test spends on building the book out of the measured peak.
constexpr qint64 kBookBytes = 200'000'000;

} // namespace

class TestBigBook final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reportsOnATwoHundredMegabyteBook()
    {
#ifdef SCHOOL_SANITIZED
        QSKIP("the sanitizers multiply memory; the bound is checked in the plain build");
#endif
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sampleDir = QStringLiteral(SCHOOL_SOURCE_DIR "/sample");
        const QByteArray sample = fileBytes(sampleDir + QStringLiteral("/uhet.txt"));
        // Also guards the fill loop below: with an empty sample the book would never grow and the
        // loop would never end.
        QVERIFY(sample.size() > 100000);

        // Copies of the sample school under years of their own, then the
        // sample itself: the sheets chosen stand at the end of the file.
        qint64 bookSize = 0;
        int copies = 0;
        {
            QByteArray book;
            // The loop stops below kBookBytes and one more sample follows, so this room is enough
            // and the buffer is not reallocated while it grows.
            book.reserve(kBookBytes + 2 * sample.size());
            const QByteArray years[] = {"2010-2011", "2011-2012", "2012-2013"};
            while (book.size() + sample.size() < kBookBytes) {
                const qsizetype start = book.size();
                book += sample;
                for (int y = 0; y < 3; ++y) {
                    // Copy 0 turns 2010-2011, 2011-2012 and 2012-2013 into 3000-3001, 3001-3002
                    // and 3002-3003; copy 1 starts at 3003-3004. With over 100000 bytes a copy
                    // there are fewer than 2000 copies, so years keep four digits and each
                    // replacement keeps the length at 9 bytes.
                    const int first = 3000 + 3 * copies + y; // never one of the sample's years
                    const QByteArray year = QByteArray::number(first) + '-' + QByteArray::number(first + 1);
                    // Visits the line starts of the newest copy only. The sample must end in CR
                    // LF: the last step then lands on book.size() and ends the loop.
                    for (qsizetype at = start; at < book.size(); at = book.indexOf("\r\n", at) + 2) {
                        if (QByteArrayView(book).sliced(at, 9) == years[y])
                            book.replace(at, 9, year);
                    }
                }
                ++copies;
            }
            book += sample;
            QVERIFY(writeBytes(dir.filePath(QStringLiteral("uhet.txt")), book));
            bookSize = book.size();
        }
        QVERIFY(bookSize >= kBookBytes);
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("spisok.txt")),
                           fileBytes(sampleDir + QStringLiteral("/spisok.txt"))));

        // The first class report and the teacher report of the sample's README.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const std::pair<const char *, QString> fields[] = {
            {"YEAR", QStringLiteral("2010-2011")},     {"TEACHER", QStringLiteral("Иванов")},
            {"SUBJECT", QStringLiteral("Математика")}, {"CLASS", QStringLiteral("7")},
            {"QUARTER", QStringLiteral("2")},          {"HOURS", QStringLiteral("3")},
            {"LEVEL", QStringLiteral("Базовый")},      {"CATEGORY", QStringLiteral("1")}};
        for (const auto &[field, value] : fields) {
            env.insert(QStringLiteral("CLASS_") + QLatin1String(field), value);
            // The teacher report gets "Общий" in place of a year, and the checks below expect rows
            // from all years.
            env.insert(QStringLiteral("TEACHER_") + QLatin1String(field),
                       QLatin1String(field) == "YEAR" ? QStringLiteral("Общий") : value);
        }
        QElapsedTimer timer;
        timer.start();
        HelperProcess helper({QStringLiteral("bigreport"), dir.path()}, env);
        QVERIFY(helper.finishedWell(120000));
        const auto results = helper.results();
        QCOMPARE(results.value(QStringLiteral("error")), QString());

        QCOMPARE(results.value(QStringLiteral("teachers")),
                 QStringLiteral("Кузнецов,Соколов,Попова,Иванов,Смирнова,Иванова"));
        const QString names = results.value(QStringLiteral("names"));
        QVERIFY2(names.endsWith(QStringLiteral("\r\rПо классу:\r")), qPrintable(names.right(40)));
        // 17 rows, plus the empty line and the "По классу:" line.
        QCOMPARE(names.count(QLatin1Char('\r')), 17 + 2);
        QCOMPARE(results.value(QStringLiteral("rating")).count(QLatin1Char('\r')), 17 + 2);
        // One row per year of Иванов's Математика, each copy's years and the sample's own.
        const QStringList years = results.value(QStringLiteral("years")).split(QLatin1Char('\r'), Qt::SkipEmptyParts);
        QCOMPARE(years.size(), 3 * copies + 3);
        // Rows follow the order of the file, not of the years, so 3000-3001 comes first and the
        // sample's own years last.
        QCOMPARE(years.first(), QStringLiteral("3000-3001"));
        QCOMPARE(years.mid(years.size() - 3), (QStringList{"2010-2011", "2011-2012", "2012-2013"}));
        QCOMPARE(results.value(QStringLiteral("averages")).count(QLatin1Char('\r')), years.size());

        const qint64 peak = results.value(QStringLiteral("maxrss_kb")).toLongLong() * 1024;
        qInfo("grade book %lld bytes, peak memory %lld bytes (%.2f of the file), %lld ms", bookSize, peak,
              double(peak) / double(bookSize), timer.elapsed());
        // A missing or unreadable figure converts to 0, which would pass the upper bound below.
        QVERIFY(peak > 0);
        QVERIFY2(peak <= 2 * bookSize, qPrintable(QString::number(peak)));
        Q_UNUSED(cp);
    }
};

QTEST_APPLESS_MAIN(TestBigBook)
#include "test_bigbook.moc"
