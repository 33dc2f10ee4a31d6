#include "monitor/startup.h"

#include "store/codepage1251.h"
#include "store/records.h"
#include "store/schoolyears.h"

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
    // A sheet of `record` whose teacher field starts at `teacher`.
    void add(QByteArrayView record, qsizetype teacher)
    {
        qsizetype teacherEnd = -1;
        addName(fieldAt(record, teacher, &teacherEnd), m_teachers, lists.teachers, lists.teacherText);
        if (teacherEnd < 0)
            return; // no bar after the teacher: no subject field
        qsizetype subjectEnd = -1;
        addName(fieldAt(record, teacherEnd + 1, &subjectEnd), m_subjects, lists.subjects, lists.subjectText);
    }

    StartupLists lists;

private:
    QSet<QByteArray> m_teachers;
    QSet<QByteArray> m_subjects;
};

} // namespace

StartupLists buildStartupLists(const store::GradeBook &gradeBook, QStringView year)
{
    const auto key = cp1251::encode(year.toString() + u'|');
    if (!key)
        return {};
    NameGatherer names;
    gradeBook.forEachRecord(
        [&](const store::SheetRecordView &sheet) {
            const QByteArrayView record = sheet.record;
            for (qsizetype p = store::findBytes(record, *key); p >= 0; p = store::findBytes(record, *key, p + 1))
                names.add(record, p + key->size());
        },
        store::KeyMarking::None);
    return names.lists;
}

StartupLists buildAllYearsLists(const store::GradeBook &gradeBook)
{
    // A sheet begins a line with its year of nine characters and a bar.
    NameGatherer names;
    gradeBook.forEachRecord(
        [&](const store::SheetRecordView &sheet) {
            const QByteArrayView record = sheet.record;
            for (qsizetype line = 0; line >= 0 && line + store::kYearLength < record.size();) {
                if (record[line + store::kYearLength] == '|')
                    names.add(record, line + store::kYearLength + 1);
                line = record.indexOf('\n', line);
                if (line >= 0)
                    ++line;
            }
        },
        store::KeyMarking::None);
    return names.lists;
}

ClassCheck checkClassList(const store::ClassListBook &classLists, QStringView year, QStringView classText)
{
    ClassCheck check;
    const auto schoolClass = store::SchoolClass::fromText(classText);
    if (!schoolClass)
        return check;
    if (auto list = classLists.find(year, *schoolClass)) {
        check.found = true;
        check.pupils = std::move(list->names);
    }
    return check;
}

} // namespace monitor
