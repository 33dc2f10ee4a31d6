/*
 * Checks without any window how a report's cells and names come out as text. exportedCells() and
 * csvQuotesFieldsThatNeedIt() build a small ShownReport by hand and run it through the CSV,
 * tab-separated and HTML writers. The tests of the empty selection and of the teacher's verdicts
 * go through shownReport() instead and look at the table it makes.
 */
#include "monitor/report_out/reporttext.h"
#include "monitor/report_out/shownreport.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace monitor;

// Lets the data table below carry a ReportCell as a column, which QTest hands over as a meta type.
Q_DECLARE_METATYPE(monitor::ReportCell)

class TestReportOut final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A cell copied or saved: the number with a decimal comma, the text
    // without outer spaces; in the CSV quoted where it holds a comma.
    void exportedCells_data()
    {
        // The cell goes in; the second column is the text expected in the copy and the HTML, the
        // third its form in the CSV.
        QTest::addColumn<ReportCell>("cell");
        QTest::addColumn<QString>("exported");
        QTest::addColumn<QString>("csv");
        QTest::newRow("whole") << ReportCell(u" 33"_s, 33) << "33"
                               << "33";
        QTest::newRow("decimal") << ReportCell(u" 4.66"_s, 4.66) << "4,66"
                                 << "\"4,66\"";
        // The text has no zero before the point but the result has, so the export must come from
        // the number and not from the text.
        QTest::newRow("no leading zero") << ReportCell(u" .36"_s, 0.36) << "0,36"
                                         << "\"0,36\"";
        QTest::newRow("negative") << ReportCell(u"-.5"_s, -0.5) << "-0,5"
                                  << "\"-0,5\"";
        QTest::newRow("zero") << ReportCell(u" 0"_s, 0) << "0"
                              << "0";
        QTest::newRow("dash") << ReportCell(u"-"_s) << "-"
                              << "-";
        QTest::newRow("grade") << ReportCell(u"  3. 4(-) хор."_s) << "3. 4(-) хор."
                               << "3. 4(-) хор.";
        QTest::newRow("name") << ReportCell(u"Ученик 1"_s) << "Ученик 1"
                              << "Ученик 1";
        // The outer space goes before the quotes are put on.
        QTest::newRow("text with a comma") << ReportCell(u"Учитель: Петрова, Н. "_s) << "Учитель: Петрова, Н."
                                           << "\"Учитель: Петрова, Н.\"";
        QTest::newRow("lone dot") << ReportCell(u"."_s) << "."
                                  << ".";
        QTest::newRow("year") << ReportCell(u"2010-2011"_s) << "2010-2011"
                              << "2010-2011";
        // A name of digits is a name, not a number.
        QTest::newRow("digits as text") << ReportCell(u" 12.5"_s) << "12.5"
                                        << "12.5";
    }
    void exportedCells()
    {
        QFETCH(ReportCell, cell);
        QFETCH(QString, exported);
        QFETCH(QString, csv);
        // One column and one row, so the whole output can be compared: the header "h", the cell,
        // and a line end after each. The CSV ends its lines with CR LF, the copy with LF alone.
        ShownReport report;
        report.columns = {{u"h"_s}};
        report.rows = {{cell}};
        QCOMPARE(reportCsv(report), QByteArray("\xEF\xBB\xBF") + (u"h\r\n"_s + csv + u"\r\n"_s).toUtf8());
        QCOMPARE(reportTsv(report), u"h\n"_s + exported + u"\n"_s);
        QVERIFY(reportHtmlTable(report).contains(u"<td>"_s + exported + u"</td>"_s));
        // Print shows the window's text.
        QVERIFY(reportHtmlTable(report, true).contains(u">"_s + cell.text.trimmed() + u"</td>"_s));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("cyrillic kept") << "2010-2011 7 класс Алгебра 1 четверть"
                                       << "2010-2011 7 класс Алгебра 1 четверть";
        // Dots, slashes and the other signs all give way, and what remains is joined by single
        // spaces with none at the ends.
        QTest::newRow("path parts dropped") << "../..\\Иванов/Ёлкин:*?\"<>|"
                                            << "Иванов Ёлкин";
        QTest::newRow("control and tabs") << "a\tb\r\nc\x01"
                                          << "a b c";
        QTest::newRow("underscore kept") << "Мат_ем-атика"
                                         << "Мат_ем-атика";
        // Dots and commas go inside a name too, so the result holds no dot that could pass for a
        // suffix.
        QTest::newRow("dots and commas") << "1,05 т.е."
                                         << "1 05 т е";
    }
    void fileNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(fileNameSafe(text), name);
    }

    void emptySelectionStillNamesTheFile()
    {
        MadeReport report{TeacherReport{}, {}, {}};
        // Every character of the teacher's name is dropped and the year and subject are empty, so
        // nothing is left to build the name from.
        report.selection.teacher = QStringLiteral("/:*");
        QCOMPARE(shownReport(report).fileBaseName, QStringLiteral("Отчёт"));
        // The same report now holds the other kind of value, which sends it through the class
        // renderer.
        report.value = ClassReport{};
        // Class 11 counts in half-years, so the period reads "2 полугодие", where class 7 has "1
        // четверть". The teacher is given but is no part of a class report's file name.
        report.selection = {u"2010-2011"_s, u"Петрова"_s, u"Алгебра"_s, u"11"_s, u"2"_s, {}, {}, {}};
        QCOMPARE(shownReport(report).fileBaseName, QStringLiteral("2010-2011 11 класс Алгебра 2 полугодие"));
    }

    void csvQuotesFieldsThatNeedIt()
    {
        ShownReport report;
        report.columns = {{u"Имя"_s}, {u"Знач."_s}};
        // The name holds the separator and quotes, so in the CSV it is put in quotes and its own
        // are doubled. The copy leaves it as it is, and the HTML escapes the quotes.
        report.rows = {{u"Ли; \"Бо\""_s, ReportCell(u" .5"_s, 0.5)}};
        report.totalRow = {u"По классу:"_s, ReportCell(u" 1"_s, 1)};
        QCOMPARE(reportCsv(report),
                 QByteArray("\xEF\xBB\xBF")
                     + u"Имя;Знач.\r\n\"Ли; \"\"Бо\"\"\";\"0,5\"\r\nПо классу:;1\r\n"_s.toUtf8());
        QCOMPARE(reportTsv(report), u"Имя\tЗнач.\nЛи; \"Бо\"\t0,5\nПо классу:\t1\n"_s);
        QVERIFY(reportHtmlTable(report).contains(u"<td>Ли; &quot;Бо&quot;</td>"_s));
    }

    void teacherVerdictsPerYear()
    {
        TeacherReport value{u"Петрова"_s, {}};
        value.rows.append({u"2010-2011"_s, 3, TeacherValues{1, 1, 1, 1, 1, 1}, u" Первый. ", u" Второй. "});
        // This year has no values, but its year text keeps the row from being blank, so it stays
        // in the table.
        value.rows.append({u"2011-2012"_s, 0, std::nullopt, {}, {}});
        const ShownReport report = shownReport({value, {}, {}});
        QCOMPARE(report.headers().first(), QStringLiteral("Учитель: Петрова"));
        QCOMPARE(report.rows.size(), 2);
        // The year and six empty cells, as many as there are columns.
        QCOMPARE(cellTexts(report.rows.at(1)), (QStringList{u"2011-2012"_s, {}, {}, {}, {}, {}, {}}));
        QVERIFY(report.totalRow.isEmpty());
        QCOMPARE(report.notes.size(), 2);
        // The verdicts keep their outer spaces, unlike exported cells.
        QCOMPARE(report.notes.at(0), (ReportNote{u"2010-2011"_s, {u" Первый. "_s, u" Второй. "_s}}));
        QCOMPARE(report.notes.at(1), (ReportNote{u"2011-2012"_s, {}}));
    }
};

// No widgets are used, so the test runs without a display.
QTEST_GUILESS_MAIN(TestReportOut)
#include "test_reportout.moc"
