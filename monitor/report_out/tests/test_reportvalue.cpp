#include "monitor/class_report/classreport.h"
#include "monitor/grid/gridcolumns.h"
#include "monitor/numbertext.h"
#include "monitor/report_out/reporttext.h"
#include "monitor/report_out/shownreport.h"
#include "monitor/teacher_report/teacherreport.h"
#include "store/codepage1251.h"
#include "tests/support/labelledchange.h"
#include "tests/support/workedschool.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace monitor;

namespace {

QByteArray bytes(const QString &text)
{
    return cp1251::encode(text).value_or(QByteArray());
}

Selection classSelection()
{
    return {u"2010-2011"_s, u"Петрова"_s, u"Алгебра"_s, u"7"_s, u"1"_s, u"2"_s, u"Базовый"_s, u"1"_s};
}

Selection allYears()
{
    return {u"Общий"_s, u"Петрова"_s, u"Алгебра"_s, {}, u"1"_s, u"3"_s, u"Базовый"_s, u"1"_s};
}

ClassReport workedClass()
{
    const ClassReportResult result =
        runClassReport(store::ClassListBook(bytes(workedschool::classLists())),
                       store::GradeBook(bytes(workedschool::gradeBook())), classSelection());
    return std::get<ClassReport>(result);
}

TeacherReport twoYears()
{
    return std::get<TeacherReport>(runTeacherReport(store::GradeBook(bytes(workedschool::gradeBook())), allYears()));
}

// The grid's captions after the window's start and the report's change, by
// column: what a teacher reads in the window.
struct Captions
{
    std::array<QString, kGridColumnCount> headers;
    std::array<QString, kGridColumnCount> bodies;
};

Captions captionsAfter(const GridChange &change)
{
    Captions grid;
    for (const GridColumnLayout &column : kGridColumns)
        grid.headers[std::size_t(column.column)] = QString::fromUtf16(column.caption);
    for (const auto &[cell, caption] : change.captions) {
        auto &part = cell.part == GridPart::Header ? grid.headers : grid.bodies;
        part[std::size_t(cell.column)] = caption;
    }
    return grid;
}

} // namespace

Q_DECLARE_METATYPE(monitor::Report)

class TestReportValue final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The worked class as numbers: pupils 4 to 6 not assessed, 7 and 8 with
    // fewer than two marks, the class row over all nine.
    void workedClassValue()
    {
        const ClassReport report = workedClass();
        QCOMPARE(report.pupils.size(), 9);
        const ClassPupilRow &first = report.pupils.at(0);
        QCOMPARE(first.name, u"Ученик 1"_s);
        QCOMPARE(first.values, std::optional<ClassValues>(ClassValues{33, 5, 100, 100, 0, 33, 0.64, 0, 0}));
        QCOMPARE(first.grade, (RecommendedGrade{GradeStatus::Graded, u"5(+) отл."_s}));
        QCOMPARE(first.tally, (PupilTally{MarkCounts{4, 0, 0, 0}, 0}));
        QCOMPARE(report.pupils.at(2).values,
                 std::optional<ClassValues>(ClassValues{33, 3.75, 100, 75, 0, 33, 0.31, 0.25, 0.13}));
        QCOMPARE(report.pupils.at(3).grade.status, GradeStatus::TooFewForHours);
        // Not assessed: the values are computed all the same, shown as "-".
        QCOMPARE(report.pupils.at(3).values->at(kAverage), 2.0);
        QCOMPARE(classreport::shownValue(report.pupils.at(3), kAverage), std::nullopt);
        QCOMPARE(classreport::shownValue(report.pupils.at(3), kRating), std::optional<double>(25));
        QCOMPARE(report.pupils.at(5).grade.status, GradeStatus::MissedLessons);
        QCOMPARE(report.pupils.at(6).values, std::nullopt);
        QCOMPARE(report.pupils.at(6).grade, RecommendedGrade());
        QCOMPARE(report.classValues, (ClassValues{17.66, 3.13, 63.88, 52.77, 9.66, 21, 0.33, 0.08, 0.04}));
        QCOMPARE(report.totals, (PupilTally{MarkCounts{12, 4, 4, 4}, 14}));
    }

    void twoYearsValue()
    {
        const TeacherReport report = twoYears();
        QCOMPARE(report.teacher, u"Петрова"_s);
        QCOMPARE(report.rows.size(), 2);
        QCOMPARE(report.rows.at(0).year, u"2010-2011"_s);
        QCOMPARE(report.rows.at(1).year, u"2011-2012"_s);
        for (const TeacherYearRow &row : report.rows) {
            QVERIFY(row.values);
            QCOMPARE(row.values->average, 4.0);
            QCOMPARE(row.values->success, 83.3);
            QCOMPARE(row.values->quality, 66.6);
            QVERIFY(!row.unevenness.isEmpty());
        }
        QCOMPARE(report.rows.at(0).markCount, 24);
    }

    // Every cell of the table, copied, saved or printed, is the caption line
    // the grid shows for it; the headers are the header captions folded.
    void exportedCellsAreTheCaptions_data()
    {
        QTest::addColumn<Report>("report");
        QTest::newRow("worked class") << Report(workedClass());
        QTest::newRow("two years, Общий") << Report(twoYears());
    }
    void exportedCellsAreTheCaptions()
    {
        QFETCH(Report, report);
        const bool isClass = std::holds_alternative<ClassReport>(report);
        const GridChange change = grid::change(report);
        const Captions grid = captionsAfter(change);
        const ShownReport shown = shownReport({report, isClass ? classSelection() : allYears(), QDate(2024, 5, 20)});
        const qsizetype columns = isClass ? kGridColumnCount : 7;
        QCOMPARE(shown.columnCount(), columns);

        QList<ReportRow> lines = shown.rows;
        if (isClass) {
            lines.append(ReportRow(columns)); // the empty line above the class row
            lines.append(shown.totalRow);
        }
        QStringList tsv = reportTsv(shown).split(u'\n');
        QCOMPARE(tsv.takeLast(), QString());
        QCOMPARE(tsv.size(), shown.rows.size() + 1 + (isClass ? 1 : 0));
        for (qsizetype c = 0; c < columns; ++c) {
            QCOMPARE(shown.headers().at(c), grid.headers[std::size_t(c)].simplified());
            const QStringList captionLines = grid.bodies[std::size_t(c)].split(u'\r');
            // Past the last row only empty lines (each body ends with a CR;
            // the grade column has no class value).
            QVERIFY(captionLines.size() >= lines.size());
            for (qsizetype r = lines.size(); r < captionLines.size(); ++r)
                QCOMPARE(captionLines.at(r), QString());
            for (qsizetype r = 0; r < lines.size(); ++r) {
                const ReportCell &cell = lines.at(r).at(c);
                if (c == 0 && isClass && r == lines.size() - 1)
                    QCOMPARE(captionLines.at(r), u"По классу:"_s);
                QCOMPARE(cell.text, captionLines.value(r));
                // A number is shown exactly as the grid writes it.
                if (cell.number)
                    QCOMPARE(numberText(*cell.number), cell.text);
            }
        }
        // The copied text holds the same cells, the empty line left out.
        const auto copied = [](const ReportRow &row) {
            QStringList texts;
            for (const ReportCell &cell : row)
                texts.append(exportedText(cell));
            return texts.join(u'\t');
        };
        for (qsizetype r = 0; r < shown.rows.size(); ++r)
            QCOMPARE(tsv.at(r + 1), copied(shown.rows.at(r)));
        if (isClass)
            QCOMPARE(tsv.last(), copied(shown.totalRow));
    }
};

QTEST_GUILESS_MAIN(TestReportValue)
#include "test_reportvalue.moc"
