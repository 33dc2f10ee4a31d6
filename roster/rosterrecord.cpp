#include "roster/rosterrecord.h"

#include "store/codepage1251.h"
#include "store/datastore.h"
#include "store/linebreaks.h"
#include "store/records.h"

#include <QFileInfo>
#include <QStringList>

namespace roster {

namespace {

// A whole number of one or two digits from 5 to 11: any other text would give
// a class code that no reader looks for.
bool isClassNumber(QStringView classText)
{
    if (classText.isEmpty() || classText.size() > 2)
        return false;
    for (QChar c : classText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const int number = classText.toInt();
    return number >= 5 && number <= 11;
}

// The warning for the first line the record format cannot carry, or nothing.
QString lineWarning(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QString number = QString::number(i + 1);
        const QStringView bad = cp1251::firstUnrepresentableCharacter(line);
        if (!bad.isEmpty()) {
            return QStringLiteral("Символ %1 в строке %2 списка нельзя сохранить в файле.\n"
                                  "Замените его и повторите запись.")
                .arg(store::describeCharacter(bad), number);
        }
        for (QChar mark : {QLatin1Char(','), QLatin1Char('|')}) {
            if (line.contains(mark)) {
                return QStringLiteral("В строке %1 списка стоит знак «%2»: он разделяет записи в файле списков.\n"
                                      "Уберите его и повторите запись.")
                    .arg(number, QString(mark));
            }
        }
    }
    if (lines.size() > kMaxPupils) {
        return QStringLiteral("В списке не может быть больше %1 учащихся: строка %2 и следующие не получат номера.")
            .arg(kMaxPupils)
            .arg(kMaxPupils + 1);
    }
    return {};
}

QString pupilNumber(qsizetype number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

RosterRecord buildRosterRecord(QStringView year, QStringView classText, QStringView typedNames)
{
    RosterRecord result;
    QString names = store::normalizeLineBreaks(typedNames);
    // Blank lines after the last name are no pupils: every reader would count them.
    while (names.endsWith(QLatin1String("\r\n")))
        names.chop(2);

    if (classText.isEmpty() || year.isEmpty() || names.isEmpty()) {
        result.warning = kEmptyFieldWarning.toString();
        return result;
    }
    if (!isClassNumber(classText)) {
        result.clearClass = true;
        result.warning = kFieldWarning.toString();
        return result;
    }
    result.classCode = store::classCode(classText);
    result.year = year.toString();
    result.year.remove(QLatin1Char(' '));
    result.yearCleaned = true;
    if (names.size() < 2) {
        result.clearNames = true;
        result.warning = kFieldWarning.toString();
        return result;
    }

    const QStringView badInYear = cp1251::firstUnrepresentableCharacter(result.year);
    if (!badInYear.isEmpty()) {
        result.warning = QStringLiteral("Символ %1 в поле «Учебный год» нельзя сохранить в файле.\n"
                                        "Замените его и повторите запись.")
                             .arg(store::describeCharacter(badInYear));
        return result;
    }
    // A bar would end the record's key early and a line break the record:
    // no reader would find the list again.
    for (const QChar ch : std::as_const(result.year)) {
        if (ch == QLatin1Char('|') || ch.category() == QChar::Other_Control) {
            result.warning = QStringLiteral("В поле «Учебный год» стоит знак %1: он разделяет записи в файле списков.\n"
                                            "Уберите его и повторите запись.")
                                 .arg(store::describeCharacter(QStringView(&ch, 1)));
            return result;
        }
    }
    // Every reader finds a list by a year of nine characters: under any other
    // it would be written and never read, nor replaced.
    if (result.year.size() != store::kYearLength) {
        result.warning = QStringLiteral("Учебный год «%1» нужно ввести полностью, в виде 2011-2012: список с другим "
                                        "годом не найдёт ни одна программа.\n"
                                        "Исправьте поле «Учебный год» и повторите запись.")
                             .arg(result.year);
        return result;
    }
    result.warning = lineWarning(names.split(QLatin1String("\r\n")));
    if (!result.built())
        return result;

    // A text that does not end with a line break gets a lone CR.
    if (names.at(names.size() - 2) != QLatin1Char('\r'))
        names += QLatin1Char('\r');
    // Each line break becomes a comma; the LF after its CR is skipped.
    QString joined;
    joined.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i] == QLatin1Char('\r')) {
            joined += QLatin1Char(',');
            ++i;
        } else {
            joined += names[i];
        }
    }
    // The m-th comma carries the code of pupil m + 1 when a name can follow it.
    QString entries;
    entries.reserve(joined.size() * 2);
    qsizetype commas = 0;
    for (qsizetype i = 0; i < joined.size(); ++i) {
        entries += joined[i];
        if (joined[i] != QLatin1Char(','))
            continue;
        ++commas;
        if (joined.size() - i - 1 >= 2)
            entries += result.classCode + pupilNumber(commas + 1);
    }
    result.text = store::classKey(result.year, result.classCode) + QLatin1String("01") + entries + QLatin1Char('|');
    return result;
}

std::optional<QString> appendClassList(const store::DataStore &store, const RosterRecord &record, int lockTimeoutMs)
{
    // Told before the lock, which would only say that it cannot be created.
    if (!QFileInfo(store.dataDirectory()).isDir())
        return store::StoreError{store::StoreError::Kind::MissingDirectory, store.dataDirectory(), {}}.message();
    store::WriteLock lock(store);
    if (auto error = lock.acquire(lockTimeoutMs))
        return error->message();
    const store::ReadResult file = store.readWholeFile(store::kClassListFile);
    if (file.error)
        return file.error->message();
    // Readers only ever use the first list of a year and class.
    if (store::findClassKey(file.bytes, record.year, record.classCode) >= 0) {
        return QStringLiteral("Список %1 класса за %2 учебный год уже записан.")
            .arg(QString::number(record.classCode.toInt()), record.year);
    }
    if (auto error = store.appendLine(store::kClassListFile, record.text))
        return error->message();
    return std::nullopt;
}

} // namespace roster
