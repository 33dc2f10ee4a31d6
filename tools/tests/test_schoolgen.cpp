/*
 * Generates schools from fixed options and reads the bytes back with the store's own search and
 * parsing functions, so the generator is held to what the programs can read. The helper lines()
 * cuts each file into records, and recordsParse walks them with a running byte offset that must
 * match the position found by key. Its first half gathers the number of names per year and class,
 * which its second half needs to check the grade sheets. The other slots compare whole outputs:
 * for equal and different seeds, against the shipped sample, and for the two sheet orders.
 */
#include "tools/schoolgen.h"

#include "store/codepage1251.h"
#include "store/records.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <numeric>

using schoolgen::Options;
using schoolgen::School;

// Lets Options be a column of a test's data table. The macro specializes a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(schoolgen::Options)

namespace {

// The records of a file, each without its CR LF; fails on a last line
// without one.
QList<QByteArrayView> lines(QByteArrayView text)
{
    // The views point into the caller's bytes, so those must outlive the list. For "ab\r\ncd\r\n"
    // the ends are found at 2 and 6, giving "ab" and "cd". An unfinished last record empties the
    // whole result, which then fails the callers' count of records.
    QList<QByteArrayView> out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype end = text.indexOf("\r\n", pos);
        if (end < 0)
            return {};
        out.append(text.sliced(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

Options options(int years, bool alternate = false, qint64 targetBytes = 0)
{
    Options o;
    o.seed = 7;
    // Zero years hands the choice to targetBytes, as the "by size" row does.
    o.years = years;
    o.targetBytes = targetBytes;
    o.subjects = 5;
    o.teachers = 7;
    o.alternateYears = alternate;
    return o;
}

// The command of sample/README.md.
Options sampleOptions()
{
    // Fields not set here keep the defaults of Options, such as firstYear and maxHours, so
    // changing a default can also break sampleIsReproducible.
    Options o;
    o.seed = 2010;
    o.years = 3;
    o.subjects = 4;
    o.teachers = 6;
    return o;
}

} // namespace

class TestSchoolGen final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameSeedSameBytes()
    {
        const School a = schoolgen::generate(options(2));
        const School b = schoolgen::generate(options(2));
        QCOMPARE(a.classLists, b.classLists);
        QCOMPARE(a.gradeBook, b.gradeBook);
        // Guards against a generator that ignores its seed, which the two comparisons above would
        // not notice.
        Options other = options(2);
        other.seed = 8;
        QVERIFY(schoolgen::generate(other).gradeBook != a.gradeBook);
    }

    void sampleIsReproducible()
    {
        const School school = schoolgen::generate(sampleOptions());
        for (const auto &[name, bytes] :
             {std::pair{"spisok.txt", &school.classLists}, std::pair{"uhet.txt", &school.gradeBook}}) {
            // Opened without text mode, so a changed line ending in the sample counts as a
            // difference too.
            QFile file(QStringLiteral(SCHOOL_SOURCE_DIR "/sample/") + QLatin1String(name));
            QVERIFY2(file.open(QIODevice::ReadOnly), name);
            QVERIFY2(file.readAll() == *bytes, name);
        }
    }

    void recordsParse_data()
    {
        QTest::addColumn<Options>("opts");
        QTest::newRow("two years") << options(2);
        QTest::newRow("alternating years") << options(3, true);
        QTest::newRow("by size") << options(0, false, 400000);
        // The tightest limit on marks per pupil, together with every subject and teacher of the
        // pools.
        Options oneHour = options(1);
        oneHour.maxHours = 1;
        oneHour.subjects = schoolgen::subjectPoolSize();
        oneHour.teachers = schoolgen::teacherPoolSize();
        QTest::newRow("one hour, every subject") << oneHour;
        QTest::newRow("sample") << sampleOptions();
    }
    void recordsParse()
    {
        QFETCH(Options, opts);
        const School school = schoolgen::generate(opts);
        // With a target size the number of years is the generator's choice, so only the lower
        // bound on the size can be checked.
        if (opts.targetBytes > 0)
            QVERIFY(school.gradeBook.size() >= opts.targetBytes);
        else
            QCOMPARE(school.years.size(), opts.years);

        // Class lists: one per year and class, found by its key, 15-30 names.
        const QList<QByteArrayView> lists = lines(school.classLists);
        // Classes 5 to 11 make seven lists a year, so two years give 14 records.
        QCOMPARE(lists.size(), school.years.size() * 7);
        QHash<QString, int> names; // year + class code -> names
        qsizetype offset = 0;
        for (const QByteArrayView record : lists) {
            QVERIFY(record.startsWith('|') && record.endsWith(",|"));
            // Windows-1251 has one byte per character, so fixed positions work: '|' at 0, the nine
            // characters of the year from 1, ';' at 10 and the two-character class code from 11.
            const QString year = cp1251::decode(record.sliced(1, 9));
            const QString code = cp1251::decode(record.sliced(11, 2));
            QCOMPARE(record.at(10), ';');
            QCOMPARE(store::findClassKey(school.classLists, year, code), offset);
            const auto body = store::findClassListBody(school.classLists, year, code);
            QVERIFY(body);
            const QStringList pupils = store::classListNames(*body);
            QVERIFY(pupils.size() >= 15 && pupils.size() <= 30);
            QVERIFY(!pupils.contains(QString()));
            // Each name ends in a comma, so a comma inside a name or a missing one makes the
            // counts differ.
            QCOMPARE(record.count(','), pupils.size());
            names.insert(year + code, int(pupils.size()));
            // lines() took off the CR LF, so its two bytes are added back to reach the next
            // record's start.
            offset += record.size() + 2;
        }

        // Grade sheets: in the order of school.sheets, each found by its key,
        // with one entry per name of its class list.
        const QList<QByteArrayView> sheets = lines(school.gradeBook);
        QCOMPARE(sheets.size(), school.sheets.size());
        // Inside a sheet a lone CR separates the entries, and the end word follows the last one.
        // CR LF ends the record, so lines() does not cut a sheet apart.
        const QByteArray end = '\r' + cp(store::kEndWord) + '|';
        QHash<int, int> grades; // mark character -> count
        QSet<QString> classesSeen;
        offset = 0;
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            const QByteArrayView record = sheets.at(i);
            const schoolgen::Sheet &info = school.sheets.at(i);
            QVERIFY(record.endsWith(end));
            const store::SheetKey key{school.years.at(info.year), school.teachers.at(info.teacher),
                                      school.subjects.at(info.subject), QString::number(info.quarter),
                                      *store::SchoolClass::ofNumber(info.classNumber)};
            QCOMPARE(store::findKey(school.gradeBook, key.text()), offset);
            // Classes 10 and 11 have half-years, so period 3 is right for class 9 and wrong for
            // class 10.
            QVERIFY(info.classNumber < 10 ? info.quarter <= 4 : info.quarter <= 2);
            // A sheet whose class has no list gets -1, which no number of pupils can equal.
            QCOMPARE(info.pupils, names.value(key.year + key.schoolClass.code(), -1));
            classesSeen.insert(key.year + key.schoolClass.code());

            const qsizetype header = key.headerLength();
            // Cuts off the key in front and the end mark behind. With a 40-byte header and an
            // 8-byte end, a 100-byte record would leave 52 bytes of entries.
            const QByteArrayView body = record.sliced(header, record.size() - header - end.size());
            const QList<QByteArray> entries = body.toByteArray().split('\r');
            QCOMPARE(entries.size(), info.pupils);
            QCOMPARE(record.count('\\'), info.pupils);
            const int planned = schoolgen::plannedLessons(opts.maxHours, info.quarter, info.classNumber);
            for (qsizetype k = 0; k < entries.size(); ++k) {
                const QByteArray &entry = entries.at(k);
                // Pupils are numbered from 1 in two digits: the third entry of quarter 2 starts
                // with "2\", the class code and "03".
                const QByteArray head = key.quarter.toLatin1() + '\\' + key.schoolClass.code().toLatin1()
                    + QByteArray::number(k + 1).rightJustified(2, '0');
                QVERIFY(entry.startsWith(head));
                const QByteArray marks = entry.sliced(head.size());
                // A mark is one character, so the length is the number of marks. No marks at all
                // is allowed.
                QVERIFY(marks.size() <= planned);
                for (const char c : marks) {
                    QVERIFY(c >= '0' && c <= '5');
                    ++grades[c];
                }
            }
            offset += record.size() + 2;
        }
        QCOMPARE(classesSeen.size(), lists.size()); // every class of every year has sheets

        // The floor of 1 avoids a division by zero when there are no marks, and the double keeps
        // the shares below from being cut to whole numbers.
        const double all = std::max(1, std::accumulate(grades.cbegin(), grades.cend(), 0));
        QVERIFY((grades['3'] + grades['4'] + grades['5']) / all > 0.75);
        QVERIFY(grades['2'] / all > 0.02);
        QVERIFY(grades['0'] / all > 0.02);
        QVERIFY(grades['1'] / all < 0.03);
    }

    void alternatingIsAnOrderOfTheSameSheets()
    {
        const School plain = schoolgen::generate(options(2));
        const School alternating = schoolgen::generate(options(2, true));
        QCOMPARE(alternating.classLists, plain.classLists);
        // The first two sheets must come from different years, which shows that the option took
        // effect.
        QCOMPARE(alternating.sheets.at(0).year, 0);
        QCOMPARE(alternating.sheets.at(1).year, 1);
        QList<QByteArrayView> a = lines(plain.gradeBook);
        QList<QByteArrayView> b = lines(alternating.gradeBook);
        // Sorting removes the order of the sheets, so equal lists mean the same records, each the
        // same number of times.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        QVERIFY(a == b);
    }
};

QTEST_GUILESS_MAIN(TestSchoolGen)
#include "test_schoolgen.moc"
