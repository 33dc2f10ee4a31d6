#include "monitor/teacher_report/teacherreport.h"

#include "monitor/teacher_report/teacherrows.h"
#include "monitor/teacher_report/teachersheets.h"

#include <algorithm>

namespace monitor {

namespace teacher {

void setTeacherLayout(GridChange &change, const QStringList &columns, QStringView teacherName, const QString &verdicts)
{
    static const QStringList bodies = {QStringLiteral("Label2"),  QStringLiteral("Label15"), QStringLiteral("Label16"),
                                       QStringLiteral("Label17"), QStringLiteral("Label18"), QStringLiteral("Label19"),
                                       QStringLiteral("Label20")};
    for (qsizetype i = 0; i < bodies.size(); ++i)
        change.setCaption(bodies[i], columns.value(i));

    change.setCaption(QStringLiteral("Label3"), QStringLiteral("     Учитель:     ") + teacherName.toString());
    change.setCaption(QStringLiteral("Label4"), QStringLiteral("Рейтинг учебных достижений"));
    change.setCaption(QStringLiteral("Label5"), QStringLiteral("Процент успев."));
    change.setCaption(QStringLiteral("Label6"), QStringLiteral("Процент качества знаний."));
    change.setCaption(QStringLiteral("Label7"), QStringLiteral("Степень обученности."));
    change.setCaption(QStringLiteral("Label8"), QStringLiteral("Дисперсия стабильности успеваемости."));
    change.setCaption(QStringLiteral("Label9"), QStringLiteral("Коэффициент вариации."));

    change.fonts.append({QStringLiteral("Label4"), std::nullopt, 8});
    change.fonts.append({QStringLiteral("Label6"), QStringLiteral("Ms Sans Serif"), 10});
    change.fonts.append({QStringLiteral("Label7"), std::nullopt, 8});
    change.fonts.append({QStringLiteral("Label8"), std::nullopt, 8});
    change.fonts.append({QStringLiteral("Label9"), std::nullopt, 8});

    for (const char16_t *name :
         {u"Label21", u"Label22", u"Label10", u"Label12", u"Label13", u"Label14", u"Label11", u"Label23"})
        change.visibility.append({QString::fromUtf16(name), false});
    change.frame6Pos = QPoint(200, 185);

    change.visibility.append({QStringLiteral("VerdictPanel"), true});
    change.verdicts = verdicts;
}

} // namespace teacher

GridChange runTeacherReport(QByteArrayView gradeBook, const Selection &selection)
{
    GridChange change;
    change.setCaptions({QStringLiteral("Label15"), QStringLiteral("Label19"), QStringLiteral("Label20")}, QString());
    change.verdicts = QString();

    if (selection.subject.isEmpty() && selection.category.isEmpty() && selection.level.isEmpty()
        && selection.teacher.isEmpty() && selection.year.isEmpty())
        return change;

    const teacher::LevelWeights weights = teacher::levelWeights(selection.level);
    change.setCaption(QStringLiteral("Label2"), QString());

    const QList<teacher::YearMarks> yearMarks = teacher::gatherYearMarks(gradeBook, selection);
    const QList<teacher::TeacherRow> rows = teacher::teacherRows(yearMarks, weights);

    const auto hasMarks = [](const teacher::TeacherRow &row) { return row.markCount > 0; };
    if (std::none_of(rows.cbegin(), rows.cend(), hasMarks)) {
        change.setCaptions({QStringLiteral("Label15"), QStringLiteral("Label16"), QStringLiteral("Label17"),
                            QStringLiteral("Label18"), QStringLiteral("Label19"), QStringLiteral("Label20"),
                            QStringLiteral("Label21"), QStringLiteral("Label22"), QStringLiteral("Label10"),
                            QStringLiteral("Label3")},
                           QString());
        change.setCaption(QStringLiteral("Label2"), QStringLiteral("Нет данных!"));
        return change;
    }

    // A row with a single mark stops the report: nothing of it is shown.
    const auto oneMark = [](const teacher::TeacherRow &row) { return row.markCount == 1; };
    if (std::any_of(rows.cbegin(), rows.cend(), oneMark))
        return change;

    teacher::setTeacherLayout(change, teacher::columnTexts(rows), selection.teacher,
                              teacher::verdictsText(rows, selection.level));
    change.completed = CompletedReport{ReportKind::Teacher, {}};
    return change;
}

} // namespace monitor
