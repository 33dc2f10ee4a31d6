#include "monitor/startup.h"

#include "store/codepage1251.h"
#include "store/records.h"

#include <QSet>

namespace monitor {

namespace {

// The field from `from` up to the next bar, or to the end of the text.
QByteArrayView fieldAt(QByteArrayView text, qsizetype from, qsizetype *bar)
{
    qsizetype end = text.indexOf('|', from);
    *bar = end;
    if (end < 0)
        end = text.size();
    return text.sliced(from, end - from);
}

void addName(QByteArrayView name, QSet<QByteArray> &seen, QStringList &list, QString &last)
{
    const QByteArray bytes = name.toByteArray();
    if (seen.contains(bytes))
        return;
    seen.insert(bytes);
    last = cp1251::decode(name);
    list.append(last);
}

// The teacher and the subject of sheets, each name once, as they are met.
class NameGatherer
{
public:
    explicit NameGatherer(QByteArrayView gradeBook)
        : m_book(gradeBook)
    {}

    // A sheet whose teacher field starts at `teacher`.
    void add(qsizetype teacher)
    {
        qsizetype teacherEnd = -1;
        addName(fieldAt(m_book, teacher, &teacherEnd), m_teachers, lists.teachers, lists.teacherText);
        if (teacherEnd < 0)
            return; // no bar after the teacher: no subject field
        qsizetype subjectEnd = -1;
        addName(fieldAt(m_book, teacherEnd + 1, &subjectEnd), m_subjects, lists.subjects, lists.subjectText);
    }

    StartupLists lists;

private:
    QByteArrayView m_book;
    QSet<QByteArray> m_teachers;
    QSet<QByteArray> m_subjects;
};

} // namespace

StartupLists buildStartupLists(QByteArrayView gradeBook, QStringView year)
{
    const auto key = cp1251::encode(year.toString() + QLatin1Char('|'));
    if (!key)
        return {};
    NameGatherer names(gradeBook);
    for (qsizetype p = store::findBytes(gradeBook, *key); p >= 0; p = store::findBytes(gradeBook, *key, p + 1))
        names.add(p + key->size());
    return names.lists;
}

StartupLists buildAllYearsLists(QByteArrayView gradeBook)
{
    // A sheet begins a line with its year of nine characters and a bar.
    NameGatherer names(gradeBook);
    for (qsizetype line = 0; line >= 0 && line + store::kYearLength < gradeBook.size();) {
        if (gradeBook[line + store::kYearLength] == '|')
            names.add(line + store::kYearLength + 1);
        line = gradeBook.indexOf('\n', line);
        if (line >= 0)
            ++line;
    }
    return names.lists;
}

ClassCheck checkClassList(QByteArrayView classLists, QStringView year, QStringView classText)
{
    ClassCheck check;
    const auto body = store::findClassListBody(classLists, year, store::classCode(classText));
    if (body) {
        check.found = true;
        check.pupils = store::classListNames(*body);
    }
    return check;
}

} // namespace monitor
