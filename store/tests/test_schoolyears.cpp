/*
 * Checks which school years a program can offer: those found in the records, the one a given day
 * falls in, and the list put together from both. Text goes through recordYears, file by file, into
 * dataFileYears, and its result with today's date into yearItems. Duplicates across files and
 * years in the wrong form may reach yearItems, which has to drop them. The dates are passed in, so
 * the results do not change with the day the tests run.
 */
#include "store/folderstore.h"
#include "store/schoolyears.h"
#include "tests/support/testfiles.h"

#include <QTemporaryDir>
#include <QTest>

class TestSchoolYears final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordYears_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("years");
        // A sheet without its year, so each row can put a year of its own in front.
        const QString sheet = QStringLiteral("|Петрова|Алгебра|1\\0501545\rокончание|\r\n");
        QTest::newRow("empty") << QString() << QStringList();
        // The + binds more tightly than <<, so the three sheets are joined into one text first.
        // The year of the third is already known and adds nothing.
        QTest::newRow("grade sheets, each year once, in file order") << QStringLiteral("2024-2025") + sheet
                + QStringLiteral("2010-2011") + sheet + QStringLiteral("2024-2025")
                + sheet << QStringList{"2024-2025", "2010-2011"};
        QTest::newRow("class lists") << QStringLiteral("|2013-2014;0701Аа,|\r\n|2010-2011;0501Бб,|\r\n")
                                     << QStringList{"2013-2014", "2010-2011"};
        // chopped(2) takes off the CR LF, so the second sheet's year follows the closing bar of
        // the first on the same line. It must be found there as well.
        QTest::newRow("a sheet after a last line without its line end") << QStringLiteral("2010-2011")
                + sheet.chopped(2) + QStringLiteral("2015-2016") + sheet << QStringList{"2010-2011", "2015-2016"};
        // In turn: the second year is not the one after the first, a slash stands for the hyphen,
        // a Cyrillic letter for a digit, and a space for the hyphen.
        QTest::newRow("years in the wrong form")
            << QStringLiteral("2011-2013|a|b|\r\n2011/2012|a|b|\r\n201А-2012|a|b|\r\n|2011 2012;0701Аа,|\r\n")
            << QStringList();
        // 2020-2021 is followed by a bar, as a real year is, but text of its own field stands
        // before it. Being followed by a bar is therefore not enough.
        QTest::newRow("a year inside a field is none")
            << QStringLiteral("2010-2011|Учитель 2020-2021|Предмет|\r\n|2010-2011;0701Аа 2022-2023,|")
            << QStringList{"2010-2011"};
        // The last year has neither the bar of a sheet nor the semicolon of a class list after it,
        // so it starts no record.
        QTest::newRow("a year without its mark at the end")
            << QStringLiteral("2010-2011|a|b|\r\n2019-2020") << QStringList{"2010-2011"};
    }
    void recordYears()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, years);
        QCOMPARE(store::recordYears(cp(text)), years);
    }

    void schoolYearOf_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("year");
        // clang-format off
        QTest::newRow("22 December 2026") << QDate(2026, 12, 22) << QStringLiteral("2026-2027");
        // The school year changes on 1 September: this day still belongs to the year begun in
        // 2025, the next day to the one begun in 2026.
        QTest::newRow("31 August 2026")   << QDate(2026, 8, 31)  << QStringLiteral("2025-2026");
        QTest::newRow("1 September 2026") << QDate(2026, 9, 1)   << QStringLiteral("2026-2027");
        QTest::newRow("1 January 2027")   << QDate(2027, 1, 1)   << QStringLiteral("2026-2027");
        // An invalid date gives an empty string, not a year worked out from nonsense.
        QTest::newRow("no day")           << QDate()             << QString();
        // clang-format on
    }
    void schoolYearOf()
    {
        QFETCH(QDate, day);
        QFETCH(QString, year);
        QCOMPARE(store::schoolYearOf(day), year);
    }

    void yearItems_data()
    {
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("items");
        // These three head each expected list, whatever was found and whatever the day.
        const QStringList first{"2010-2011", "2011-2012", "2012-2013"};
        // On this day the current year is 2011-2012 and the next 2012-2013. Both are among the
        // first three and are not repeated.
        QTest::newRow("nothing found, in 2011-2012: the first years alone")
            << QStringList() << QDate(2011, 10, 3) << first;
        QTest::newRow("nothing found, in 2026")
            << QStringList() << QDate(2026, 12, 22) << first + QStringList{"2026-2027", "2027-2028"};
        // On 31 August the current year is still 2025-2026, so the next one offered is 2026-2027,
        // not 2027-2028.
        QTest::newRow("in August, the year ending and the next")
            << QStringList() << QDate(2026, 8, 31) << first + QStringList{"2025-2026", "2026-2027"};
        // Found years are merged with the current and the next and sorted: 2015-2016 comes before
        // them, 2030-2031 after. 2026-2027 and 2011-2012 are there already and appear once.
        QTest::newRow("years found out of order, one of them the current")
            << QStringList{"2030-2031", "2026-2027", "2015-2016", "2011-2012"} << QDate(2026, 12, 22)
            << first + QStringList{"2015-2016", "2026-2027", "2027-2028", "2030-2031"};
        // Years that do not follow each other, a slash and a stray space are all left out, even
        // when they come in as found.
        QTest::newRow("a year in another form is not offered")
            << QStringList{"2011-2013", "2011/2012", "2013 -2014"} << QDate(2011, 10, 3) << first;
        // Sorting applies only after the first three, so 2009-2010 follows 2012-2013 although it
        // is earlier.
        QTest::newRow("a year before the first years comes after them")
            << QStringList{"2009-2010"} << QDate(2012, 1, 10) << first + QStringList{"2009-2010"};
    }
    void yearItems()
    {
        QFETCH(QStringList, found);
        QFETCH(QDate, today);
        QFETCH(QStringList, items);
        QCOMPARE(store::yearItems(found, today), items);
    }

    // The years of a data folder holding 2010-2011 and 2024-2025 on 22
    // December 2026; a missing grade book adds none.
    void dataFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const store::FolderStore data(dir.path());
        QVERIFY(writeText(data.files().dataFilePath(store::kClassListFile),
                          u"|2010-2011;0701Орлова Анна,|\r\n|2024-2025;0501Белов Илья,|\r\n"));
        // Only the class lists exist so far. They give 2010-2011 and 2024-2025; the day adds
        // 2026-2027 and 2027-2028.
        QCOMPARE(store::yearItems(store::dataFileYears(data), QDate(2026, 12, 22)),
                 (QStringList{"2010-2011", "2011-2012", "2012-2013", "2024-2025", "2026-2027", "2027-2028"}));
        QVERIFY(writeText(data.files().dataFilePath(store::kGradeBookFile),
                          u"2024-2025|Петрова|Алгебра|1\\0501545\rокончание|\r\n"
                          u"2025-2026|Петрова|Алгебра|1\\0501545\rокончание|\r\n"));
        // Class lists come first, then the grade book. Each file gives a year once, but 2024-2025
        // is in both and so stands twice here; yearItems below reduces it to one.
        QCOMPARE(store::dataFileYears(data), (QStringList{"2010-2011", "2024-2025", "2024-2025", "2025-2026"}));
        QCOMPARE(
            store::yearItems(store::dataFileYears(data), QDate(2026, 12, 22)),
            (QStringList{"2010-2011", "2011-2012", "2012-2013", "2024-2025", "2025-2026", "2026-2027", "2027-2028"}));
    }
};

QTEST_MAIN(TestSchoolYears)
#include "test_schoolyears.moc"
