// The class report: the sheet search, the marks lines of its entries and the
// whole report over both files.
// Input: year NUL teacher NUL subject NUL class NUL quarter NUL hours NUL
//        level NUL category NUL spisok.txt NUL uhet.txt
#include "fuzz/fuzzinput.h"

#include "monitor/class_report/classreport.h"
#include "monitor/class_report/sheet.h"
#include "monitor/grid/gridrender.h"
#include "store/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    monitor::Selection selection;
    selection.year = input.text();
    selection.teacher = input.text();
    selection.subject = input.text();
    selection.classText = input.text();
    selection.quarter = input.text();
    selection.hours = input.text();
    selection.level = input.text();
    selection.category = input.text();
    const QByteArrayView classLists = input.bytes();
    const QByteArrayView gradeBook = input.rest();

    using namespace monitor::classreport;
    const QString code = store::classCode(selection.classText.text);
    const store::SheetKey key{selection.year, selection.teacher, selection.subject, selection.quarter, code};
    if (const auto sheet = findSheet(gradeBook, key)) {
        FUZZ_CHECK(sheet->pupilCount >= 1 && isInside(sheet->body, gradeBook));
        FUZZ_CHECK(sheet->body.endsWith('\r'));
        const QList<QByteArray> lines = splitMarksLines(sheet->body, selection.quarter, code, sheet->pupilCount);
        FUZZ_CHECK(lines.size() == sheet->pupilCount);
        for (const QByteArray &line : lines)
            FUZZ_CHECK(!line.contains('\r'));
    }

    const monitor::ClassReportResult result = monitor::runClassReport(classLists, gradeBook, selection);
    if (const auto *report = std::get_if<monitor::ClassReport>(&result)) {
        FUZZ_CHECK(!report->pupils.isEmpty());
        for (const monitor::ClassPupilRow &pupil : report->pupils)
            FUZZ_CHECK(pupil.values.has_value() == (pupil.tally.marks.marks() >= 2));
        // The grid: every value column has as many lines as the names column.
        using enum monitor::GridColumn;
        const monitor::GridChange change = monitor::grid::change(*report);
        const auto names = change.captionOf(monitor::bodyOf(Names));
        FUZZ_CHECK(names && names->endsWith(QStringLiteral("\rПо классу:\r")));
        const qsizetype rows = names->count(QLatin1Char('\r'));
        FUZZ_CHECK(rows == report->pupils.size() + 2);
        for (const monitor::GridColumn column : {Rating, Average, Variation})
            FUZZ_CHECK(change.captionOf(monitor::bodyOf(column)).value_or(QString()).count(QLatin1Char('\r')) == rows);
    }
    return 0;
}
