/*
 * Computes the school's summary of one period from the class lists, the grade book and the plan.
 * takeSheets() gathers the period's sheets by class and subject in one pass; schoolSummary() then
 * goes through the classes, has gradesOf() grade each pupil from the joined marks, and builds the
 * class, subject, teacher and pupil rows from those grades. Pupils are matched by position: entry
 * k of a sheet belongs to name k of the class list. Sums are gathered first and complete() derives
 * the percentages from them last. Refused sheets and missing hours are reported in checks.
 */
#include "monitor/summary/summary.h"

#include "monitor/class_report/grade.h"
#include "monitor/class_report/indicators.h"
#include "monitor/markstats.h"
#include "store/codepage1251.h"
#include "store/records.h"
#include "store/schoolclass.h"
#include "store/schoolyears.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace monitor::summary {

namespace {

// One sheet the period takes: its teacher and one marks line per entry.
struct TakenSheet
{
    QString teacher;
    // Line k belongs to pupil k of the class list; there may be fewer or more lines than pupils.
    QList<QByteArray> lines;
};

struct SubjectSheets
{
    QString subject;
    QList<TakenSheet> sheets; // in file order
};

struct ClassSheets
{
    QList<SubjectSheets> subjects;
};

QCollator russianCollator()
{
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QString className(int classNumber)
{
    return QString::number(classNumber) + QStringLiteral(" класс");
}

// part / whole rounded half up to `places` decimals, in
// whole numbers so that no half is lost to a binary fraction.
std::optional<double> rounded(qsizetype part, qsizetype whole, int places)
{
    if (whole == 0)
        return std::nullopt;
    qsizetype scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    // Adds half of the divisor before the whole-number division. For 1 of 16 in percent, part is
    // 100 and places 1: (2 * 10 * 100 + 16) / 32 = 63, so 6.3, where 6.25 is an exact half. Holds
    // for part and whole not below zero.
    return double((2 * scale * part + whole) / (2 * whole)) / double(scale);
}

std::optional<double> roundedPercent(qsizetype part, qsizetype whole)
{
    return rounded(100 * part, whole, 1);
}

// The grade of one pupil's marks in a subject, as the class report
// recommends it; without hours, the band of the average alone.
Grade gradeOf(QByteArrayView marks, const classreport::MarksTally &tally, std::optional<int> hours, int quarter,
              int classNumber)
{
    // Fewer than two marks are never enough for a grade, with or without hours.
    if (tally.marks() < 2)
        return kNotAssessed;
    const RecommendedGrade grade = hours ? classreport::recommendedGrade(marks, *hours, quarter, classNumber)
                                         : classreport::bandGrade(averageMark(tally));
    return grade.graded() ? grade.number : kNotAssessed;
}

// Each pupil's grade over the sheets, nothing for a pupil with no entry;
// and each pupil's "0" entries.
struct SubjectGrades
{
    // Nothing means no entry in the subject; kNotAssessed means entries that do not make a grade.
    // The first is left out of the counts, the second is added to them.
    QList<std::optional<Grade>> grades;
    QList<qsizetype> missed;
};

// An empty entry is no entry: a pupil who left, another group's pupil.
SubjectGrades gradesOf(const QList<const TakenSheet *> &sheets, qsizetype pupils, std::optional<int> hours, int quarter,
                       int classNumber)
{
    SubjectGrades out;
    out.grades.resize(pupils);
    out.missed.resize(pupils);
    for (qsizetype k = 0; k < pupils; ++k) {
        QByteArray marks;
        bool entry = false;
        for (const TakenSheet *sheet : sheets) {
            if (k < sheet->lines.size()) {
                // Marks of several sheets are joined in sheet order and graded as one line. A
                // pupil with one mark on each of two sheets has two marks here and so passes the
                // minimum of gradeOf().
                marks += sheet->lines[k];
                entry = entry || !sheet->lines[k].isEmpty();
            }
        }
        if (!entry)
            continue;
        const classreport::MarksTally tally = classreport::tallyMarks(marks);
        out.grades[k] = gradeOf(marks, tally, hours, quarter, classNumber);
        out.missed[k] = tally.absent;
    }
    return out;
}

// As the class report refuses a sheet: a pupil of two marks or more with
// more entries than the lessons planned.
bool moreEntriesThanLessons(const TakenSheet &sheet, int hours, int quarter, int classNumber)
{
    const double lessons = classreport::plannedLessons(hours, quarter, classNumber);
    return std::any_of(sheet.lines.cbegin(), sheet.lines.cend(), [&](const QByteArray &line) {
        const classreport::MarksTally tally = classreport::tallyMarks(line);
        // One pupil over the limit refuses the whole sheet; as many entries as lessons still pass.
        return tally.marks() >= 2 && double(tally.entries()) > lessons;
    });
}

// "1 предмет", "3 предмета", "12 предметов".
QString subjectCount(qsizetype n)
{
    // The last digit picks the word except for 11 to 14: 21 gives "предмет", 22 "предмета", but 12
    // and 112 give "предметов".
    const qsizetype last = n % 10;
    const bool teens = n % 100 >= 11 && n % 100 <= 14;
    const QString word = teens || last == 0 || last >= 5 ? u"предметов"_s : last == 1 ? u"предмет"_s : u"предмета"_s;
    return QString::number(n) + u' ' + word;
}

GradeCounts countGrades(const QList<std::optional<Grade>> &grades)
{
    GradeCounts counts;
    for (const auto &grade : grades) {
        if (grade)
            counts.add(*grade);
    }
    return counts;
}

void addStanding(PupilCounts &counts, const GradeCounts &grades)
{
    // Counts a pupil under one standing. The comparisons add 1 or 0, so failingOneTwo is the part
    // of failing with exactly one 2, and likewise for one 4 and one 3. A pupil with no records
    // returns before counted goes up, which keeps such pupils out of the percentages.
    switch (standing(grades)) {
    case Standing::Failing:
        ++counts.failing;
        counts.failingOneTwo += grades.of[2] == 1;
        break;
    case Standing::NotAssessed:
        ++counts.notAssessed;
        break;
    case Standing::Excellent:
        ++counts.excellent;
        break;
    case Standing::Good:
        ++counts.good;
        counts.goodOneFour += grades.of[4] == 1;
        break;
    case Standing::Fair:
        ++counts.fair;
        counts.fairOneThree += grades.of[3] == 1;
        break;
    case Standing::NoRecords:
        return;
    }
    ++counts.counted;
}

// The pupil on the lists, with the subjects of `grade`.
void addListed(QList<ListedPupil> &lists, int classNumber, const SheetPupil &pupil, const QStringList &subjects,
               const GradeCounts &grades)
{
    const auto subjectsWith = [&](Grade grade) {
        QStringList out;
        for (qsizetype s = 0; s < subjects.size(); ++s) {
            // Grades stand in the order of subjects, one for each, so one index serves both. A
            // missing grade equals no number and is passed over.
            if (pupil.grades[s] == grade)
                out.append(subjects[s]);
        }
        return out;
    };
    using List = ListedPupil::List;
    switch (pupil.standing) {
    case Standing::Excellent:
        lists.append({List::Excellent, classNumber, pupil.name, {}});
        break;
    case Standing::Good:
        // Good pupils get on a list only for a single 4, as fair ones do for a single 3; a pupil
        // with two or more is in the counts but on no list.
        if (grades.of[4] == 1)
            lists.append({List::OneFour, classNumber, pupil.name, subjectsWith(4)});
        break;
    case Standing::Fair:
        if (grades.of[3] == 1)
            lists.append({List::OneThree, classNumber, pupil.name, subjectsWith(3)});
        break;
    case Standing::Failing:
        lists.append({List::Failing, classNumber, pupil.name, subjectsWith(2)});
        break;
    case Standing::NotAssessed:
        lists.append({List::NotAssessed, classNumber, pupil.name, subjectsWith(kNotAssessed)});
        break;
    case Standing::NoRecords:
        break;
    }
}

// The sheets of the year and period, by class and subject, one pass over
// the grade book; keys recorded twice are checked.
std::map<int, ClassSheets> takeSheets(const store::GradeBook &gradeBook, const QByteArray &year, int period,
                                      QList<Check> &checks)
{
    std::map<int, ClassSheets> classes;
    gradeBook.forEachRecord([&](const store::SheetRecordView &record) {
        if (record.key.isEmpty() || record.year != year || record.quarter.size() != 1)
            return;
        const auto schoolClass = store::SchoolClass::fromCode(cp1251::decode(record.classCode));
        if (!schoolClass)
            return;
        const auto quarter = sheetQuarter(schoolClass->number(), period);
        // The quarter is compared as a digit character in the class's own numbering: for period 4
        // a half-year class must have '2' here, the others '4'.
        if (!quarter || record.quarter.at(0) != char('0' + *quarter))
            return;
        // Tested after the filters, so a repeat is reported only for the year and period asked
        // for. The first sheet of the key stays counted.
        if (!record.firstOfKey) {
            checks.append({Check::Kind::Repeated,
                           u"Ведомость записана повторно, учтена первая: "_s + cp1251::decode(record.key)});
            return;
        }
        // A sheet cut before the line end of its last entry has no marks.
        std::optional<store::Sheet> sheet = gradeBook.sheetAt(record);
        if (!sheet || sheet->marks.isEmpty())
            return;
        // The class entry is made only now, so a class in the map has at least one subject with a
        // sheet.
        ClassSheets &cls = classes[schoolClass->number()];
        auto subject = std::find_if(cls.subjects.begin(), cls.subjects.end(),
                                    [&](const SubjectSheets &s) { return s.subject == sheet->key.subject; });
        if (subject == cls.subjects.end())
            subject = cls.subjects.insert(cls.subjects.end(), SubjectSheets{sheet->key.subject, {}});
        subject->sheets.append({sheet->key.teacher, std::move(sheet->marks)});
    });
    return classes;
}

} // namespace

QString periodCaption(int period)
{
    switch (period) {
    case 2:
        return QStringLiteral("2 четверть (1 полугодие)");
    case 4:
        return QStringLiteral("4 четверть (2 полугодие)");
    default:
        return QString::number(period) + QStringLiteral(" четверть");
    }
}

std::optional<int> sheetQuarter(int classNumber, int period)
{
    // Half-year classes have sheets only for periods 2 and 4, numbered 1 and 2; in periods 1 and 3
    // there is nothing to take.
    if (!store::isHalfYearClass(classNumber))
        return period;
    if (period % 2 != 0)
        return std::nullopt;
    return period / 2;
}

GradeCounts &GradeCounts::operator+=(const GradeCounts &other)
{
    for (std::size_t g = 0; g < of.size(); ++g)
        of[g] += other.of[g];
    return *this;
}

Standing standing(const GradeCounts &grades)
{
    if (grades.counted() == 0)
        return Standing::NoRecords;
    // The order of the tests decides: a pupil with both a 2 and a subject not assessed is Failing,
    // as a 2 is looked for first.
    if (grades.of[2] > 0)
        return Standing::Failing;
    if (grades.of[kNotAssessed] > 0)
        return Standing::NotAssessed;
    if (grades.of[5] == grades.counted())
        return Standing::Excellent;
    // A 2 and a subject not assessed are ruled out by now and not all grades are 5, so the lack of
    // a 3 is enough for Good.
    if (grades.of[3] == 0)
        return Standing::Good;
    return Standing::Fair;
}

PupilCounts &PupilCounts::operator+=(const PupilCounts &other)
{
    // noRecords and figures are left out, as percentages cannot be added; call complete() once all
    // the rows are in.
    listed += other.listed;
    counted += other.counted;
    excellent += other.excellent;
    good += other.good;
    goodOneFour += other.goodOneFour;
    fair += other.fair;
    fairOneThree += other.fairOneThree;
    failing += other.failing;
    failingOneTwo += other.failingOneTwo;
    notAssessed += other.notAssessed;
    grades += other.grades;
    missed += other.missed;
    return *this;
}

void PupilCounts::complete()
{
    // To be run after the last addition: everything here is derived from the sums. The first two
    // figures count pupils, the last two their grades.
    noRecords = listed - counted;
    figures = {successPercent(*this), qualityPercent(*this), learningDegree(grades), averageGrade(grades)};
}

std::optional<double> successPercent(const PupilCounts &counts)
{
    // With 3 excellent, 9 good and 5 fair of 20 counted, success is 17 of 20, 85.0, and quality 12
    // of 20, 60.0.
    return roundedPercent(counts.excellent + counts.good + counts.fair, counts.counted);
}

std::optional<double> qualityPercent(const PupilCounts &counts)
{
    return roundedPercent(counts.excellent + counts.good, counts.counted);
}

std::optional<double> successPercent(const GradeCounts &grades)
{
    return roundedPercent(grades.of[5] + grades.of[4] + grades.of[3], grades.counted());
}

std::optional<double> qualityPercent(const GradeCounts &grades)
{
    return roundedPercent(grades.of[5] + grades.of[4], grades.counted());
}

std::optional<double> learningDegree(const GradeCounts &grades)
{
    // The mean weight of a grade: a 5, a 4 and a 3 add up to 200, and over three grades that gives
    // 66.7.
    const qsizetype weighted =
        100 * grades.of[5] + 64 * grades.of[4] + 36 * grades.of[3] + 16 * grades.of[2] + 7 * grades.of[kNotAssessed];
    return rounded(weighted, grades.counted(), 1);
}

std::optional<double> averageGrade(const GradeCounts &grades)
{
    // A subject not assessed adds nothing here, and the sum is divided by graded(), not counted().
    // Grades 5, 4 and 4 give 13 / 3, so 4.33.
    const qsizetype sum = 5 * grades.of[5] + 4 * grades.of[4] + 3 * grades.of[3] + 2 * grades.of[2];
    return rounded(sum, grades.graded(), 2);
}

Figures gradeFigures(const GradeCounts &grades)
{
    return {successPercent(grades), qualityPercent(grades), learningDegree(grades), averageGrade(grades)};
}

Summary schoolSummary(const store::ClassListBook &classLists, const store::GradeBook &gradeBook,
                      const store::Plan &plan, const QString &year, int period)
{
    Summary summary;
    summary.year = year;
    summary.period = period;
    // The year is compared with the records as windows-1251 bytes. A text that cannot be encoded
    // or has another length returns a summary with no rows at all, just the year and period.
    const auto yearBytes = cp1251::encode(year);
    if (!yearBytes || year.size() != store::kYearLength)
        return summary;
    const std::map<int, ClassSheets> taken = takeSheets(gradeBook, *yearBytes, period, summary.checks);
    const QCollator collator = russianCollator();
    const auto byName = [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; };

    // Teacher rows, gathered by teacher, then subject, then class.
    std::map<QString, std::map<QString, QList<SubjectRow>>> teacherRows;

    for (int c = kFirstClass; c <= kLastClass; ++c) {
        const auto quarter = sheetQuarter(c, period);
        ClassRow row{c, !quarter, {}};
        // Classes 10 and 11 between their half-years: nothing counted, not
        // even their lists.
        if (!quarter) {
            row.counts.complete();
            summary.classes.append(row);
            continue;
        }
        const auto found = taken.find(c);
        const auto list = classLists.find(year, *store::SchoolClass::ofNumber(c));
        const QStringList names = list ? list->names : QStringList();
        // Set before the exits below, so a class with a list but no sheets still shows its pupils,
        // all of them under noRecords.
        row.counts.listed = names.size();

        // A copy to sort; the pointers to its sheets gathered below stay good because the list is
        // not changed after the sort.
        QList<SubjectSheets> subjects = found == taken.end() ? QList<SubjectSheets>() : found->second.subjects;
        std::sort(subjects.begin(), subjects.end(),
                  [&](const SubjectSheets &a, const SubjectSheets &b) { return byName(a.subject, b.subject); });

        // The plan's subjects of the class without a sheet this period.
        bool classInPlan = false;
        // Any line of the class sets classInPlan, even when the subject has no sheet. It decides
        // below whether missing hours are told for the class or for each subject.
        for (const store::PlanLine &line : plan.lines) {
            if (line.year != year || line.classNumber != c)
                continue;
            classInPlan = true;
            const bool hasSheet = std::any_of(subjects.cbegin(), subjects.cend(),
                                              [&](const SubjectSheets &s) { return s.subject == line.subject; });
            if (!hasSheet)
                summary.checks.append(
                    {Check::Kind::NoSheet, className(c) + u", "_s + line.subject + u": нет ведомости за период"_s});
        }
        if (!subjects.isEmpty() && !list) {
            summary.checks.append(
                {Check::Kind::NoList, className(c) + QStringLiteral(": нет списка класса, ведомости не учтены")});
        }
        if (subjects.isEmpty() || !list) {
            row.counts.complete();
            summary.classes.append(row);
            continue;
        }
        // A class the plan lacks is told once, not per subject.
        if (!classInPlan) {
            summary.checks.append({Check::Kind::NoHours,
                                   className(c) + u": нет часов в плане: "_s + subjectCount(subjects.size())
                                       + u", оценки по среднему баллу"_s});
        }

        ClassSheet sheet{c, {}, {}};
        sheet.pupils.resize(names.size());
        for (qsizetype k = 0; k < names.size(); ++k)
            sheet.pupils[k].name = names[k];
        QList<GradeCounts> pupilGrades(names.size());

        for (const SubjectSheets &subject : subjects) {
            const auto hours = plan.hours(year, c, subject.subject);
            if (!hours && classInPlan) {
                summary.checks.append({Check::Kind::NoHours,
                                       className(c) + QStringLiteral(", ") + subject.subject
                                           + QStringLiteral(": нет часов в учебном плане, "
                                                            "оценки по среднему баллу")});
            }
            QStringList subjectTeachers;
            QList<const TakenSheet *> all;
            std::map<QString, QList<const TakenSheet *>> ofTeacher;
            // This taken is one sheet and hides the map of the same name. Without hours there is
            // no number of lessons to hold the entries against, so no sheet is refused.
            for (const TakenSheet &taken : subject.sheets) {
                // The class report refuses such a sheet; so does the summary.
                if (hours && moreEntriesThanLessons(taken, *hours, *quarter, c)) {
                    summary.checks.append({Check::Kind::TooManyEntries,
                                           u"%1, %2, %3: записей больше, чем уроков при %4 ч в неделю — "
                                           u"«Увеличьте количество часов!», ведомость не учтена"_s
                                               .arg(className(c), subject.subject, taken.teacher)
                                               .arg(*hours)});
                    continue;
                }
                all.append(&taken);
                if (!subjectTeachers.contains(taken.teacher))
                    subjectTeachers.append(taken.teacher);
                ofTeacher[taken.teacher].append(&taken);
            }
            if (all.isEmpty())
                continue;
            const SubjectGrades grades = gradesOf(all, names.size(), hours, *quarter, c);
            for (const TakenSheet *taken : all) {
                // gradesOf() stops at the end of the class list, so further entries are not
                // counted, only reported.
                if (taken->lines.size() > names.size()) {
                    summary.checks.append({Check::Kind::BeyondList,
                                           QStringLiteral("%1, %2, %3: записей %4, в списке %5, лишние не учтены")
                                               .arg(className(c), subject.subject, taken->teacher)
                                               .arg(taken->lines.size())
                                               .arg(names.size())});
                }
                // The empty entries of pupils with no entry in the subject.
                qsizetype empty = 0;
                // A pupil whose entry is empty here but filled on another sheet of the subject,
                // say of the other group, is not reported. Entries beyond the list were told
                // above.
                for (qsizetype k = 0; k < std::min(taken->lines.size(), names.size()); ++k)
                    empty += taken->lines[k].isEmpty() && !grades.grades[k];
                if (empty > 0) {
                    summary.checks.append({Check::Kind::EmptyEntries,
                                           u"%1, %2, %3: пустых записей %4, не учтены"_s
                                               .arg(className(c), subject.subject, taken->teacher)
                                               .arg(empty)});
                }
            }
            // The subject and one grade per pupil, given or not, are appended together;
            // addListed() needs the two lists to match.
            sheet.subjects.append(subject.subject);
            for (qsizetype k = 0; k < names.size(); ++k) {
                sheet.pupils[k].grades.append(grades.grades[k]);
                sheet.pupils[k].missed += grades.missed[k];
                if (grades.grades[k])
                    pupilGrades[k].add(*grades.grades[k]);
            }
            summary.subjects.append({c, subject.subject, subjectTeachers, countGrades(grades.grades)});

            for (const auto &[teacher, sheets] : ofTeacher) {
                // Graded again from this teacher's sheets alone. A pupil with one mark from each
                // of two teachers can have a grade in the subject row and be not assessed in both
                // teachers' rows.
                const SubjectGrades own = gradesOf(sheets, names.size(), hours, *quarter, c);
                teacherRows[teacher][subject.subject].append({c, subject.subject, {teacher}, countGrades(own.grades)});
            }
        }

        for (qsizetype k = 0; k < names.size(); ++k) {
            SheetPupil &pupil = sheet.pupils[k];
            pupil.standing = standing(pupilGrades[k]);
            addStanding(row.counts, pupilGrades[k]);
            if (pupil.standing != Standing::NoRecords) {
                row.counts.grades += pupilGrades[k];
                row.counts.missed += pupil.missed;
            }
            addListed(summary.lists, c, pupil, sheet.subjects, pupilGrades[k]);
        }
        row.counts.complete();
        summary.sheets.append(sheet);
        summary.classes.append(row);
    }

    for (const ClassRow &row : summary.classes) {
        // Group 0 is the quarter classes, 1 the half-year ones and 2 the whole school.
        summary.groups[store::isHalfYearClass(row.classNumber) ? 1 : 0] += row.counts;
        summary.groups[2] += row.counts;
    }
    // Percentages come from the summed pupils, not from the classes' percentages: 10 of 10 and 15
    // of 30 make 62.5, not 75.
    for (PupilCounts &group : summary.groups)
        group.complete();

    QStringList teachers;
    for (const auto &entry : teacherRows)
        teachers.append(entry.first);
    // The map's own order is by character code, which puts Ё before А, so the names are sorted
    // again by the Russian rules.
    std::sort(teachers.begin(), teachers.end(), byName);
    for (const QString &teacher : teachers) {
        const auto &subjects = teacherRows.at(teacher);
        QStringList names;
        for (const auto &entry : subjects)
            names.append(entry.first);
        std::sort(names.begin(), names.end(), byName);
        GradeCounts total;
        for (const QString &subject : names) {
            for (const SubjectRow &row : subjects.at(subject)) {
                summary.teachers.append(row);
                // Counts grades, not pupils: a pupil with two subjects of one teacher is in the
                // total twice.
                total += row.grades;
            }
        }
        summary.teacherTotals.append({0, {}, {teacher}, total});
    }

    for (const store::PlanProblem &problem : plan.problems) {
        const QString reason = problem.kind == store::PlanProblem::Kind::Repeated
            ? QStringLiteral("повтор, учтена первая строка")
            : problem.reason;
        // The text and the reason go in with one arg() call, so a % sign and digit in the plan's
        // text are not taken for a place to fill.
        summary.checks.append({Check::Kind::PlanLine,
                               QStringLiteral("%1, строка %2: «%3» — %4")
                                   .arg(store::kPlanFile)
                                   .arg(problem.lineNumber)
                                   .arg(problem.text, reason)});
    }
    return summary;
}

QStringList sheetYears(const store::GradeBook &gradeBook)
{
    QList<QByteArray> seen;
    QStringList years;
    gradeBook.forEachRecord(
        [&](const store::SheetRecordView &record) {
            // Years already seen are skipped by their raw bytes, so a year is decoded once, even
            // one that turns out not to be a school year.
            if (!record.hasHeader || seen.contains(record.year))
                return;
            seen.append(record.year.toByteArray());
            if (const QString year = cp1251::decode(record.year); store::isSchoolYear(year))
                years.append(year);
        },
        store::KeyMarking::None);
    std::sort(years.begin(), years.end());
    return years;
}

std::optional<int> latestPeriod(const store::GradeBook &gradeBook, const QString &year)
{
    const auto yearBytes = cp1251::encode(year);
    if (!yearBytes)
        return std::nullopt;
    std::optional<int> latest;
    gradeBook.forEachRecord(
        [&](const store::SheetRecordView &record) {
            if (record.key.isEmpty() || record.year != *yearBytes || record.quarter.size() != 1)
                return;
            const auto schoolClass = store::SchoolClass::fromCode(cp1251::decode(record.classCode));
            if (!schoolClass)
                return;
            // Tries only periods later than the best so far, from the last down. After period 3
            // only 4 is left to try: a half-year class's quarter 2 matches it, and from then on
            // the loop does not run.
            for (int p = 4; p > latest.value_or(0); --p) {
                const auto quarter = sheetQuarter(schoolClass->number(), p);
                if (quarter && record.quarter.at(0) == char('0' + *quarter)) {
                    latest = p;
                    return;
                }
            }
        },
        store::KeyMarking::None);
    return latest;
}

} // namespace monitor::summary
