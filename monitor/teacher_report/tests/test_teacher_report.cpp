/*
 * Checks the teacher report stage by stage with tables of data: level weights, the gathering of
 * marks from raw book bytes, the computed indicators with their texts, the verdicts, and the
 * refusals of the whole run. Books are put together in memory from small record builders, so no
 * files are involved. Gathered rows are compared as short "year=marks" texts, which show the order
 * of rows and marks at once. The malformed books pin down what is gathered from damaged records.
 */
#include "monitor/teacher_report/teacherreport.h"
#include "monitor/teacher_report/teacherrows.h"
#include "monitor/teacher_report/teachersheets.h"
#include "tests/support/teacherbook.h"

#include "monitor/numbertext.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace monitor;
using namespace monitor::teacherreport;
using namespace teacherbook;

namespace {

// Rows as "year=marks".
QStringList rowTexts(const QList<YearMarks> &rows)
{
    QStringList texts;
    // The marks are plain digits, so Latin-1 turns them into text one to one.
    for (const YearMarks &row : rows)
        texts.append(row.year + u'=' + QString::fromLatin1(row.marks));
    return texts;
}

} // namespace

// Lets the data tables carry these types as columns and QFETCH read them back.
Q_DECLARE_METATYPE(monitor::Selection)
Q_DECLARE_METATYPE(monitor::LevelWeights)

class TestTeacherReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added.
    void levelWeights_data();
    void levelWeights();
    void indicators_data();
    void indicators();
    void gathering_data();
    void gathering();
    void refusals_data();
    void refusals();
    void malformedBook_data();
    void malformedBook();
    void unevenness_data();
    void unevenness();
    void mastery_data();
    void mastery();
};

void TestTeacherReport::levelWeights_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<LevelWeights>("weights");
    // The weights stand for the marks 5, 4, 3 and 2 in that order.
    QTest::newRow("base") << u"Базовый"_s << LevelWeights{0.64, 0.36, 0.16, 0.07};
    QTest::newRow("humanities: the smallest") << u"Гуманитарный"_s << LevelWeights{0.36, 0.16, 0.04, 0.02};
    QTest::newRow("specialised: the largest") << u"Профильный"_s << LevelWeights{1, 0.64, 0.36, 0.16};
    // A level that does not match exactly, in letter case and spaces too, gets weights of zero.
    QTest::newRow("empty") << QString() << LevelWeights{};
    QTest::newRow("other case") << u"базовый"_s << LevelWeights{};
    QTest::newRow("trailing space") << u"Базовый "_s << LevelWeights{};
}

void TestTeacherReport::levelWeights()
{
    QFETCH(QString, level);
    QFETCH(LevelWeights, weights);
    QCOMPARE(teacherLevelWeights(level), weights);
}

void TestTeacherReport::indicators_data()
{
    QTest::addColumn<QByteArray>("marks");
    QTest::addColumn<QString>("level");
    // Numbers start with a space and drop the zero before the point, as in " .64". Digits past
    // those shown are cut off, not rounded.
    QTest::addColumn<QStringList>("texts"); // A, P, Q, D, V, C

    QTest::newRow("5555") << QByteArray("5555") << u"Базовый"_s
                          << QStringList{u" 5"_s, u" 100"_s, u" 100"_s, u" .64"_s, u" 0"_s, u" 0"_s};
    // A = 14 / 4 = 3.5; three of four marks are 3 or better and two are 4 or better. D = (0.64 +
    // 0.36 + 0.16 + 0.07) / 4 = 0.3075. V = 5 / 3, divided by one less than the count, and C = √V
    // / A = 0.368.
    QTest::newRow("5432") << QByteArray("5432") << u"Базовый"_s
                          << QStringList{u" 3.5"_s, u" 75"_s, u" 50"_s, u" .3"_s, u" 1.66"_s, u" .36"_s};
    // Only D depends on the level: (1 + 0.64 + 0.36 + 0.16) / 4 = 0.54.
    QTest::newRow("5432 specialised") << QByteArray("5432") << u"Профильный"_s
                                      << QStringList{u" 3.5"_s, u" 75"_s, u" 50"_s, u" .54"_s, u" 1.66"_s, u" .36"_s};
    QTest::newRow("554 specialised") << QByteArray("554") << u"Профильный"_s
                                     << QStringList{u" 4.66"_s, u" 100"_s, u" 100"_s, u" .88"_s, u" .33"_s, u" .12"_s};
    // The zero is left out of the count as well as the sum: 4, 3, 2, 2, 4 give A = 15 / 5 = 3.
    QTest::newRow("432024: 0 is a missed lesson")
        << QByteArray("432024") << u"Базовый"_s
        << QStringList{u" 3"_s, u" 60"_s, u" 40"_s, u" .2"_s, u" 1"_s, u" .33"_s};
    // Rounding would give 3.67 for A, .36 for D and .42 for C.
    QTest::newRow("542: cut, never raised")
        << QByteArray("542") << u"Базовый"_s
        << QStringList{u" 3.66"_s, u" 66.6"_s, u" 66.6"_s, u" .35"_s, u" 2.33"_s, u" .41"_s};
    QTest::newRow("55 specialised: D 1") << QByteArray("55") << u"Профильный"_s
                                         << QStringList{u" 5"_s, u" 100"_s, u" 100"_s, u" 1"_s, u" 0"_s, u" 0"_s};
    // All four weights are zero here, so D is 0 while the other indicators stay as for the base
    // level.
    QTest::newRow("unknown level: D 0") << QByteArray("5432") << u"Иной"_s
                                        << QStringList{u" 3.5"_s, u" 75"_s, u" 50"_s, u" 0"_s, u" 1.66"_s, u" .36"_s};
    // The marks left are 5, 4 and 3, so A = 12 / 3 = 4, and neither 0 nor 1 lowers P.
    QTest::newRow("0 and 1 count for nothing")
        << QByteArray("1051403") << u"Базовый"_s
        << QStringList{u" 4"_s, u" 100"_s, u" 66.6"_s, u" .38"_s, u" 1"_s, u" .25"_s};
    // Summed in text order; a sum by mark counts gives 2.3, 2.29 and .2.
    QTest::newRow("22355: V in text order")
        << QByteArray("22355") << u"Базовый"_s
        << QStringList{u" 3.4"_s, u" 60"_s, u" 40"_s, u" .31"_s, u" 2.29"_s, u" .44"_s};
    // On paper V is 9.2 / 4 = 2.3 both here and for 22355. Whether the double falls just below
    // 2.3, and is then cut to 2.29, depends on the order in which the squares are added.
    QTest::newRow("22455: V in text order")
        << QByteArray("22455") << u"Базовый"_s
        << QStringList{u" 3.6"_s, u" 60"_s, u" 60"_s, u" .35"_s, u" 2.3"_s, u" .42"_s};
    // On paper V is 0.8 / 4 = 0.2, cut to .19 here. The C of .19 agrees with that cut value: √0.19
    // / 2.2 = 0.198, while 0.2 would give 0.203.
    QTest::newRow("23222: V in text order")
        << QByteArray("23222") << u"Базовый"_s
        << QStringList{u" 2.2"_s, u" 20"_s, u" 0"_s, u" .08"_s, u" .19"_s, u" .19"_s};
    // Two counted marks are the least that give values; with none, all six texts are empty rather
    // than 0.
    QTest::newRow("no marks: empty texts") << QByteArray("0011") << u"Базовый"_s << QStringList(6, QString());
}

void TestTeacherReport::indicators()
{
    QFETCH(QByteArray, marks);
    QFETCH(QString, level);
    QFETCH(QStringList, texts);
    // The weights and the level go in separately: the weights make D, the level name picks the
    // verdict texts.
    const QList<TeacherYearRow> rows = teacherRows({{u"2010-2011"_s, marks}}, teacherLevelWeights(level), level);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].year, u"2010-2011"_s);
    QCOMPARE(valueTexts(rows[0]), texts);
}

void TestTeacherReport::gathering_data()
{
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("teacherName");
    QTest::addColumn<QStringList>("rows");

    // For Петров, История and 2010-2011 the first record gives 54, nothing and 3, and the last
    // gives 2 and 0: 54320 in book order. The physics sheet and the other year must stay out.
    const QByteArray oneYear =
        sheet(u"2010-2011"_s, u"Петров"_s, u"История"_s, u"1"_s, u"07"_s, {u"54"_s, QString(), u"3"_s})
        + sheet(u"2010-2011"_s, u"Петров"_s, u"Физика"_s, u"1"_s, u"07"_s, {u"5555"_s})
        + sheet(u"2011-2012"_s, u"Петров"_s, u"История"_s, u"1"_s, u"07"_s, {u"4"_s})
        + sheet(u"2010-2011"_s, u"Петров"_s, u"История"_s, u"3"_s, u"09"_s, {u"2"_s, u"0"_s});
    QTest::newRow("classes 7 and 9, quarters 1 and 3: one row")
        << oneYear << u"2010-2011"_s << u"Петров"_s << QStringList{u"2010-2011=54320"_s};
    // A year asked for by name keeps its row even when no sheet matches.
    QTest::newRow("a year without sheets") << oneYear << u"2012-2013"_s << u"Петров"_s << QStringList{u"2012-2013="_s};
    QTest::newRow("eight characters match nothing")
        << oneYear << u"2010-201"_s << u"Петров"_s << QStringList{u"2010-201="_s};
    // The text is cut every nine characters, so the remaining "abc" becomes a year of its own with
    // no marks.
    QTest::newRow("twelve characters: two rows")
        << oneYear << u"2010-2011abc"_s << u"Петров"_s << QStringList{u"2010-2011=54320"_s, u"abc="_s};
    // Rows follow the order of the year text, not that of the book, where 2010-2011 comes first.
    QTest::newRow("a run of two years") << oneYear << u"2011-20122010-2011"_s << u"Петров"_s
                                        << QStringList{u"2011-2012=4"_s, u"2010-2011=54320"_s};
    QTest::newRow("empty year text: no row") << oneYear << QString() << u"Петров"_s << QStringList{};

    // Neighbouring sheets of one year form one run, so these four records make three runs:
    // 2010-2011, 2011-2012 and 2010-2011 again.
    const QByteArray general = history(u"2010-2011"_s, {u"5"_s}) + history(u"2010-2011"_s, {u"4"_s})
        + history(u"2011-2012"_s, {u"3"_s}) + history(u"2010-2011"_s, {u"2"_s});
    // Both rows of the repeated year hold all its marks, 542, and not just those of their own run.
    QTest::newRow("general: a year that comes back")
        << general << u"Общий"_s << u"Петров"_s
        << QStringList{u"2010-2011=542"_s, u"2011-2012=3"_s, u"2010-2011=542"_s};
    QTest::newRow("general: no sheet") << general << u"Общий"_s << u"Сидоров"_s << QStringList{};

    // One name begins with the whole of the other, so matching by prefix would mix up their marks.
    const QByteArray prefix = sheet(u"2010-2011"_s, u"Иванов"_s, u"История"_s, u"1"_s, u"07"_s, {u"55"_s})
        + sheet(u"2011-2012"_s, u"Иванова"_s, u"История"_s, u"1"_s, u"07"_s, {u"22"_s});
    QTest::newRow("prefix teacher: Иванов") << prefix << u"Общий"_s << u"Иванов"_s << QStringList{u"2010-2011=55"_s};
    QTest::newRow("prefix teacher: Иванова") << prefix << u"Общий"_s << u"Иванова"_s << QStringList{u"2011-2012=22"_s};
    // Letter case counts. With a named year the row stays, empty; with "Общий" there is no row at
    // all.
    QTest::newRow("other letter case, one year")
        << prefix << u"2010-2011"_s << u"иванов"_s << QStringList{u"2010-2011="_s};
    QTest::newRow("other letter case, general") << prefix << u"Общий"_s << u"ИВАНОВ"_s << QStringList{};

    // Gathering keeps 0 and 1; they are dropped later, when the indicators are counted.
    QTest::newRow("only 0 and 1") << history(u"2010-2011"_s, {u"01"_s, u"10"_s}) << u"2010-2011"_s << u"Петров"_s
                                  << QStringList{u"2010-2011=0110"_s};
    // A name that cannot be written in the book's encoding matches nothing, even though the rest
    // of it is a teacher with sheets.
    QTest::newRow("a teacher windows-1251 cannot hold")
        << oneYear << u"2010-2011"_s << u"Петров✓"_s << QStringList{u"2010-2011="_s};
}

void TestTeacherReport::gathering()
{
    QFETCH(QByteArray, book);
    QFETCH(QString, year);
    QFETCH(QString, teacherName);
    QFETCH(QStringList, rows);
    QCOMPARE(rowTexts(gatherYearMarks(store::GradeBook(book), select(year, teacherName))), rows);
}

void TestTeacherReport::refusals_data()
{
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("year");
    using Reason = Refusal::Reason;
    // Four marks in the first year and one in the second, so the year selected decides which
    // refusal comes.
    const QByteArray book = history(u"2010-2011"_s, {u"5432"_s}) + history(u"2011-2012"_s, {u"5"_s});
    Selection empty = select(QString(), QString(), QString(), QString());
    // The category is cleared separately, since one filled field is enough to pass the check for
    // an empty selection.
    empty.category.clear();
    QTest::newRow("nothing selected") << book << empty << int(Reason::NothingSelected) << QString();
    // The year still gives a row, but its mark count is 0, which means no marks rather than a
    // single mark.
    QTest::newRow("no sheet in the year") << book << select(u"2013-2014"_s) << int(Reason::NoMarks) << QString();
    // The first year alone would make a report; the lone 5 of 2011-2012 stops all of it and names
    // that year.
    QTest::newRow("one mark in a year") << book << select(u"Общий"_s) << int(Reason::SingleMark) << u"2011-2012"_s;
}

void TestTeacherReport::refusals()
{
    QFETCH(QByteArray, book);
    QFETCH(Selection, selection);
    QFETCH(int, reason);
    QFETCH(QString, year);
    const TeacherReportResult result = runTeacherReport(store::GradeBook(book), selection);
    // Checked before std::get, which throws when the result is a report.
    QVERIFY(std::holds_alternative<Refusal>(result));
    QCOMPARE(int(std::get<Refusal>(result).reason), reason);
    // Empty for the refusals that do not concern one year.
    QCOMPARE(std::get<Refusal>(result).year, year);
}

void TestTeacherReport::malformedBook_data()
{
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("teacherName"); // teacher and subject; Петров, История when empty

    const QByteArray good = history(u"2010-2011"_s, {u"4"_s});
    // In "1\070155" the backslash is followed by the four characters 0701 and then by the marks
    // 55.
    const QByteArray headless = bytes(u"|Петров|История|1\\070155\rокончание|\r\n"_s);
    QTest::newRow("general: a match at the start is no sheet")
        << headless + good << u"Общий"_s << QStringList{u"2010-2011=4"_s} << QString();
    // "2010|" is shorter than a nine-character year with its bar, so the record is passed over.
    QTest::newRow("general: five characters before the match")
        << bytes(u"2010|Петров|История|1\\070155\rокончание|\r\n"_s) + good << u"Общий"_s
        << QStringList{u"2010-2011=4"_s} << QString();
    // The 4 of the intact sheet comes first, then the 55 of the unclosed one.
    QTest::newRow("no bar after the key: the entries to the record's end")
        << good + bytes(u"2010-2011|Петров|История|1\\070155\rокончание"_s) << u"2010-2011"_s
        << QStringList{u"2010-2011=455"_s} << QString();
    // The record still counts as a sheet of its year, so the year is listed with no marks.
    QTest::newRow("cut in the pupil code")
        << bytes(u"2010-2011|Петров|История|1\\07"_s) << u"Общий"_s << QStringList{u"2010-2011="_s} << QString();
    QTest::newRow("cut right after the key")
        << bytes(u"2010-2011|Петров|История|"_s) << u"2010-2011"_s << QStringList{u"2010-2011="_s} << QString();
    // The body has eight characters, fewer than the ten of "\rокончание" that normally stand
    // before the closing bar, and no marks come of it. The intact sheet after it still gives its
    // 4.
    QTest::newRow("closing bar too near: empty body") << bytes(u"2010-2011|Петров|История|1\\070155|\r\n"_s) + good
                                                      << u"2010-2011"_s << QStringList{u"2010-2011=4"_s} << QString();
    // The first bar found is the one after the next record's year. The body up to it still gives
    // 55, and the next sheet is read from its own start and adds 4.
    QTest::newRow("no end word: the next record's bar closes it")
        << bytes(u"2010-2011|Петров|История|1\\070155\r\n"_s) + good << u"2010-2011"_s
        << QStringList{u"2010-2011=554"_s} << QString();
    QTest::newRow("no backslash: everything is marks")
        << bytes(u"2010-2011|Петров|История|5544\rокончание|"_s) << u"2010-2011"_s << QStringList{u"2010-2011=5544"_s}
        << QString();
    QTest::newRow("backslash first: nothing before it to remove")
        << bytes(u"2010-2011|Петров|История|\\070155\rокончание|"_s) << u"2010-2011"_s << QStringList{u"2010-2011=55"_s}
        << QString();
    // The 55 behind the misplaced backslash is lost, but the entry after it is read as usual and
    // gives 44.
    QTest::newRow("backslash inside a pupil code")
        << bytes(u"2010-2011|Петров|История|1\\07\\0155\r1\\070244\rокончание|"_s) << u"2010-2011"_s
        << QStringList{u"2010-2011=44"_s} << QString();
    // Teacher and subject are both А, so the key fits twice. After the first match a bar follows
    // almost at once, leaving no marks. The nine characters before the second are "10-2011|А",
    // taken as its year, and its body gives 55.
    QTest::newRow("overlapping matches all count") << bytes(u"2010-2011|А|А|А|1\\070155\rокончание|"_s) << u"Общий"_s
                                                   << QStringList{u"2010-2011="_s, u"10-2011|А=55"_s} << u"А"_s;
    // The length is given because the bytes begin with a zero, at which the array would otherwise
    // end; it also takes in the literal's closing zero.
    QTest::newRow("binary noise") << QByteArray("\0\xff|\n\r\\|||\\", 11) + good << u"Общий"_s
                                  << QStringList{u"2010-2011=4"_s} << QString();
    QTest::newRow("empty book") << QByteArray() << u"Общий"_s << QStringList{} << QString();
}

void TestTeacherReport::malformedBook()
{
    QFETCH(QByteArray, book);
    QFETCH(QString, year);
    QFETCH(QStringList, rows);
    QFETCH(QString, teacherName);
    // A name given in the data serves as both teacher and subject.
    const Selection selection = teacherName.isEmpty() ? select(year) : select(year, teacherName, teacherName);
    // A book of exactly the book's bytes, so that any read past them is a
    // fault the sanitizers see.
    const store::GradeBook exact(QByteArray(book.constData(), book.size()));
    QCOMPARE(rowTexts(gatherYearMarks(exact, selection)), rows);
    // The result is not looked at: the whole report just has to get through the damaged book.
    runTeacherReport(exact, selection);
}

void TestTeacherReport::unevenness_data()
{
    QTest::addColumn<double>("c");
    QTest::addColumn<double>("a");
    QTest::addColumn<QString>("text");
    // Each limit is tried at its value and one hundredth above: 0.1, 0.2 and 0.3 still belong to
    // the lower verdict.
    QTest::newRow("C 0") << 0.0 << 5.0 << kBiased;
    QTest::newRow("C 0.1") << 0.1 << 3.0 << kBiased;
    QTest::newRow("C 0.11") << 0.11 << 3.0 << kReal;
    QTest::newRow("C 0.2") << 0.2 << 3.0 << kReal;
    QTest::newRow("C 0.21") << 0.21 << 3.0 << kNearCritical;
    QTest::newRow("C 0.3") << 0.3 << 3.0 << kNearCritical;
    QTest::newRow("C 0.31") << 0.31 << 3.0 << kCritical;
    // Below 0.4 a high average changes nothing.
    QTest::newRow("C 0.39, A 5") << 0.39 << 5.0 << kCritical;
    // From 0.4 on the average decides: up to 3.7 the verdict is one, above it the other.
    QTest::newRow("C 0.4, A 3.7") << 0.4 << 3.7 << kUneven;
    QTest::newRow("C 0.4, A 3.71") << 0.4 << 3.71 << kSplitClass;
    QTest::newRow("C 0.5, A 2") << 0.5 << 2.0 << kUneven;
    // The values as the report cuts them: Int(100 x) / 100.
    QTest::newRow("cut C 0.1") << cut2(0.10999) << 3.0 << kBiased;
    // 40.001 is cut to 40 and 370.999 to 370, giving 0.4 and 3.7. Uncut, the average would lie
    // above 3.7 and bring the other verdict.
    QTest::newRow("cut C 0.4, cut A 3.7") << cut2(0.40001) << cut2(3.70999) << kUneven;
}

void TestTeacherReport::unevenness()
{
    QFETCH(double, c);
    QFETCH(double, a);
    QFETCH(QString, text);
    QCOMPARE(unevennessVerdict(c, a).toString(), text);
}

void TestTeacherReport::mastery_data()
{
    QTest::addColumn<double>("d");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("text");
    const QString prof = u"Профильный"_s;
    const QString base = u"Базовый"_s;
    const QString hum = u"Гуманитарный"_s;
    // Here a limit belongs to the higher verdict: 0.9 is still the highest and 0.89 the next. The
    // tables below try each limit and the value one hundredth under it.
    QTest::newRow("prof 1") << 1.0 << prof << kProfHighest;
    QTest::newRow("prof 0.9") << 0.9 << prof << kProfHighest;
    QTest::newRow("prof 0.89") << 0.89 << prof << kProfEnough;
    QTest::newRow("prof 0.64") << 0.64 << prof << kProfEnough;
    QTest::newRow("prof 0.63") << 0.63 << prof << kProfFair;
    QTest::newRow("prof 0.36") << 0.36 << prof << kProfFair;
    QTest::newRow("prof 0.35") << 0.35 << prof << kProfLow;
    QTest::newRow("base 1") << 1.0 << base << kBaseHighest;
    QTest::newRow("base 0.64") << 0.64 << base << kBaseHighest;
    QTest::newRow("base 0.63") << 0.63 << base << kBaseEnough;
    QTest::newRow("base 0.36") << 0.36 << base << kBaseEnough;
    QTest::newRow("base 0.35") << 0.35 << base << kBaseFair;
    QTest::newRow("base 0.16") << 0.16 << base << kBaseFair;
    QTest::newRow("base 0.15") << 0.15 << base << kBaseLow;
    // The limits depend on the level: 0.36 is the highest verdict here, the second for the base
    // level and the third for the specialised one.
    QTest::newRow("hum 0.36") << 0.36 << hum << kHumHighest;
    QTest::newRow("hum 0.35") << 0.35 << hum << kHumEnough;
    QTest::newRow("hum 0.16") << 0.16 << hum << kHumEnough;
    QTest::newRow("hum 0.15") << 0.15 << hum << kHumFair;
    QTest::newRow("hum 0.04") << 0.04 << hum << kHumFair;
    QTest::newRow("hum 0.03") << 0.03 << hum << kHumLow;
    QTest::newRow("hum 0") << 0.0 << hum << kHumLow;
    // Without a table for the level the verdict is empty, whatever the value.
    QTest::newRow("other level") << 0.5 << u"Иной"_s << QString();
    QTest::newRow("empty level") << 0.5 << QString() << QString();
}

void TestTeacherReport::mastery()
{
    QFETCH(double, d);
    QFETCH(QString, level);
    QFETCH(QString, text);
    QCOMPARE(masteryVerdict(d, level).toString(), text);
}

// No application object is created, as the code under test has neither widgets nor an event loop.
QTEST_APPLESS_MAIN(TestTeacherReport)
#include "test_teacher_report.moc"
