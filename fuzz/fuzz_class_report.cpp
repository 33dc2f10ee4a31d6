// The class report: the sheet search, the marks lines of its entries and the
// whole report over both files.
// Input: year NUL teacher NUL subject NUL class NUL quarter NUL hours NUL
//        level NUL category NUL spisok.txt NUL uhet.txt
#include "fuzz/fuzzinput.h"

#include "monitor/class_report/classreport.h"
#include "monitor/grid/gridrender.h"
#include "store/books.h"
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

    const store::ClassListBook lists(classLists.toByteArray());
    const store::GradeBook book(gradeBook.toByteArray());
    if (const auto schoolClass = store::SchoolClass::fromText(selection.classText.text)) {
        const store::SheetKey key{selection.year, selection.teacher, selection.subject, selection.quarter,
                                  *schoolClass};
        if (const auto sheet = book.sheet(key)) {
            FUZZ_CHECK(sheet->key == key);
            for (const QByteArray &line : sheet->marks)
                FUZZ_CHECK(!line.contains('\r'));
        }
    }

    const monitor::ClassReportResult result = monitor::runClassReport(lists, book, selection);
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
