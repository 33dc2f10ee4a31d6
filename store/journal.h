#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The journal of corrections (zhurnal.txt): before a record is replaced or
// removed, one entry with the old record and the new is appended, so that
// nothing typed is ever lost and an old record can be put back by hand.
namespace store {

struct JournalEntry
{
    QDateTime when;
    QString program;                 // "gradebook", "roster"
    QString user;                    // the login name
    QString action;                  // what was done, in words: "Исправлена ведомость: …"
    QString file;                    // the data file changed: "uhet.txt"
    QByteArray before;               // the whole old record, as it stood in the file
    std::optional<QByteArray> after; // the new record; nothing for a removal
};

// The entry as windows-1251 lines ended by CR LF, for one appendBytes (whose
// line end leaves a blank line after it): a heading line, the action, then
// the old and the new record under "Было" and "Стало". A record's lone CRs (between the entries of a grade sheet) start
// new lines there, so each pupil's entry stands on a line of its own. A
// character of the heading that the code page lacks is written as its code.
QByteArray journalText(const JournalEntry &entry);

// The entry that follows one whose change could not be written: the same
// heading, then "Не выполнено:", the action and the reason.
QByteArray journalFailureText(const JournalEntry &entry, const QString &reason);

// The user's login name: USER, LOGNAME or USERNAME, or the account's name.
QString loginName();

} // namespace store
