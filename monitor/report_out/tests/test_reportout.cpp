#include "monitor/report_out/reporttext.h"
#include "monitor/report_out/shownreport.h"

#include <QTest>

using namespace monitor;

namespace {

GridTexts classGrid(const QString &names, const QString &values)
{
    GridTexts grid;
    for (const ReportColumn &column : reportColumns(ReportKind::Class)) {
        grid.headers.append(column.header == u"Label3" ? QStringLiteral("      Список     учащихся")
                                                       : QStringLiteral("Столбец\r") + column.header);
        grid.bodies.append(column.body == u"Label2" ? names : values);
    }
    return grid;
}

} // namespace

class TestReportOut final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void csvCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("csv");
        QTest::newRow("whole") << " 33"
                               << "33";
        QTest::newRow("decimal") << " 4.66"
                                 << "4,66";
        QTest::newRow("no leading zero") << " .36"
                                         << "0,36";
        QTest::newRow("negative") << "-.5"
                                  << "-0,5";
        QTest::newRow("zero") << " 0"
                              << "0";
        QTest::newRow("dash") << "-"
                              << "-";
        QTest::newRow("grade") << "  3. 4(-) хор."
                               << "3. 4(-) хор.";
        QTest::newRow("name") << "Ученик 1"
                              << "Ученик 1";
        QTest::newRow("lone dot") << "."
                                  << ".";
        QTest::newRow("year") << "2010-2011"
                              << "2010-2011";
    }
    void csvCells()
    {
        QFETCH(QString, cell);
        QFETCH(QString, csv);
        QCOMPARE(csvCell(cell), csv);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("cyrillic kept") << "2010-2011 7 класс Алгебра 1 четверть"
                                       << "2010-2011 7 класс Алгебра 1 четверть";
        QTest::newRow("path parts dropped") << "../..\\Иванов/Ёлкин:*?\"<>|"
                                            << "Иванов Ёлкин";
        QTest::newRow("control and tabs") << "a\tb\r\nc\x01"
                                          << "a b c";
        QTest::newRow("underscore kept") << "Мат_ем-атика"
                                         << "Мат_ем-атика";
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
        ShownReport report;
        report.kind = ReportKind::Teacher;
        report.selection.teacher = QStringLiteral("/:*");
        QCOMPARE(reportFileBaseName(report), QStringLiteral("Отчёт"));
        report.kind = ReportKind::Class;
        report.selection = {u"2010-2011"_qs, u"Петрова"_qs, u"Алгебра"_qs, u"11"_qs, u"2"_qs, {}, {}, {}};
        QCOMPARE(reportFileBaseName(report), QStringLiteral("2010-2011 11 класс Алгебра 2 полугодие"));
    }

    // The class list one name short: the grid shows "По классу:" beside the
    // last pupil; the table puts the class values under their own name.
    void classRowStaysWithTheClassValues()
    {
        const GridTexts grid = classGrid(u"Аня\r\rПо классу:\r"_qs, u" 50\r 40\r\r 45\r"_qs);
        const ShownReport report = readShownReport({ReportKind::Class, {}}, grid, {}, {});
        QCOMPARE(report.headers.first(), QStringLiteral("Список учащихся"));
        QCOMPARE(report.headers.at(1), QStringLiteral("Столбец Label4"));
        QCOMPARE(report.rows.size(), 2);
        QCOMPARE(report.rows.at(0).first(), QStringLiteral("Аня"));
        QCOMPARE(report.rows.at(1).first(), QString());
        QCOMPARE(report.rows.at(1).at(1), QStringLiteral(" 40"));
        QCOMPARE(report.classRow.first(), QStringLiteral("По классу:"));
        QCOMPARE(report.classRow.at(10), QStringLiteral(" 45"));
    }

    void csvQuotesFieldsThatNeedIt()
    {
        ShownReport report;
        report.headers = {u"Имя"_qs, u"Знач."_qs};
        report.rows = {{u"Ли; \"Бо\""_qs, u" .5"_qs}};
        report.classRow = {u"По классу:"_qs, u" 1"_qs};
        QCOMPARE(reportCsv(report),
                 QByteArray("\xEF\xBB\xBF") + u"Имя;Знач.\r\n\"Ли; \"\"Бо\"\"\";0,5\r\nПо классу:;1\r\n"_qs.toUtf8());
        QCOMPARE(reportTsv(report), u"Имя\tЗнач.\nЛи; \"Бо\"\t .5\nПо классу:\t 1\n"_qs);
        QVERIFY(reportHtmlTable(report).contains(u"<td>Ли; &quot;Бо&quot;</td>"_qs));
    }

    void teacherVerdictsPerYear()
    {
        GridTexts grid;
        for (const ReportColumn &column : reportColumns(ReportKind::Teacher)) {
            grid.headers.append(column.header);
            grid.bodies.append(column.body == u"Label2" ? u"2010-2011\r2011-2012\r"_qs : u" 1\r\r"_qs);
        }
        grid.verdicts = u"2010-2011\n Первый. \n Второй. \n\n2011-2012"_qs;
        const ShownReport report = readShownReport({ReportKind::Teacher, {}}, grid, {}, {});
        QCOMPARE(report.rows.size(), 2);
        QCOMPARE(report.rows.at(1), (QStringList{u"2011-2012"_qs, {}, {}, {}, {}, {}, {}}));
        QVERIFY(report.classRow.isEmpty());
        QCOMPARE(report.verdicts.size(), 2);
        QCOMPARE(report.verdicts.at(0), (YearVerdicts{u"2010-2011"_qs, {u" Первый. "_qs, u" Второй. "_qs}}));
        QCOMPARE(report.verdicts.at(1), (YearVerdicts{u"2011-2012"_qs, {}}));
    }
};

QTEST_GUILESS_MAIN(TestReportOut)
#include "test_reportout.moc"
