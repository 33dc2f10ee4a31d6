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

} // namespace

StartupLists buildStartupLists(QByteArrayView gradeBook, QStringView year)
{
    StartupLists lists;
    const auto key = cp1251::encode(year.toString() + QLatin1Char('|'));
    if (!key)
        return lists;
    QSet<QByteArray> teachers;
    QSet<QByteArray> subjects;
    for (qsizetype p = store::findBytes(gradeBook, *key); p >= 0; p = store::findBytes(gradeBook, *key, p + 1)) {
        qsizetype teacherEnd = -1;
        addName(fieldAt(gradeBook, p + key->size(), &teacherEnd), teachers, lists.teachers, lists.teacherText);
        if (teacherEnd < 0)
            continue; // no bar after the teacher: no subject field
        qsizetype subjectEnd = -1;
        addName(fieldAt(gradeBook, teacherEnd + 1, &subjectEnd), subjects, lists.subjects, lists.subjectText);
    }
    return lists;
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
