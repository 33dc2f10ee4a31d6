#pragma once

#include "store/plan.h"
#include "tests/support/teacherbook.h"
#include "tests/support/testfiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The school of the summary's tests, counted by hand in test_summary.
namespace summaryschool {

inline QString list(const QString &code, const QStringList &names)
{
    QString text = QStringLiteral("|2011-2012;");
    for (int i = 0; i < names.size(); ++i)
        text += code + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')) + names[i] + QLatin1Char(',');
    return text + QStringLiteral("|\r\n");
}

// A school of three classes, period 2. Class 7: five pupils, mathematics
// by one teacher (recorded twice), history without hours in the plan,
// Russian by two teachers in groups. Class 10 takes its first half-year and
// has an entry beyond its list; class 8 has no list.
struct School
{
    QByteArray lists = cp(list("07", {"Анна", "Борис", "Вера", "Глеб", "Дина"}) + list("10", {"Фёдор", "Юлия"}));
    QByteArray book =
        teacherbook::sheet("2011-2012", "Учитель А", "Математика", "2", "07",
                           {"555555", "555554", "444444", "33", "444444000000000000"}) // 24 lessons: Дина misses half
        + teacherbook::sheet("2011-2012", "Учитель А", "Математика", "2", "07", {"2", "2", "2", "2", "2"})
        + teacherbook::sheet("2011-2012", "Учитель Б", "История", "2", "07", {"55", "45", "3"})
        + teacherbook::sheet("2011-2012", "Учитель В", "Русский язык", "2", "07", {"555555", "444444", "", "", ""})
        + teacherbook::sheet("2011-2012", "Учитель Г", "Русский язык", "2", "07",
                             {"", "", "555555", "222222", "444444"})
        + teacherbook::sheet("2011-2012", "Учитель А", "Математика", "1", "07", {"222222", "222222"})
        + teacherbook::sheet("2011-2012", "Учитель Б", "История", "2", "08", {"5555"})
        + teacherbook::sheet("2011-2012", "Учитель А", "Математика", "1", "10", {"5555555", "5555443", "55"})
        + teacherbook::sheet("2011-2012", "Учитель А", "Математика", "2", "10", {"2222222", "2222222"});
    QByteArray planText = cp(u"2011-2012|07|Математика|3|\r\n2011-2012|07|Русский язык|4|\r\n"
                             u"2011-2012|07|Физика|2|\r\n2011-2012|10|Математика|4|\r\n"
                             u"2011-2012|07|Химия|9|\r\n");
    store::Plan plan = store::readPlan(planText);

    // The three files in a data folder.
    bool write(const QString &dir) const
    {
        return writeBytes(dir + "/spisok.txt", lists) && writeBytes(dir + "/uhet.txt", book)
            && writeBytes(dir + "/plan.txt", planText);
    }
};

} // namespace summaryschool
