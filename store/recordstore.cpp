#include "store/recordstore.h"

#include "store/codepage1251.h"
#include "store/datastore.h"
#include "store/handleaccess_p.h"
#include "store/recordkinds.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace store {

SavedCopy RecordStore::saveCopy(const QString &folder, QDate) const
{
    SavedCopy refused;
    refused.error = StoreError{StoreError::Kind::WriteFailed, folder,
                               QStringLiteral("Записи хранятся не в папке с файлами: такую копию сделать нельзя.")};
    return refused;
}

QString WriteResult::lostNote() const
{
    if (lost != Lost::Written)
        return {};
    return u"Связь с сервером прервалась, пока шла запись. Когда связь восстановилась, запись нашлась на сервере: "
           u"она сделана."_s;
}

RecordsPlace RecordStore::place(Records records) const
{
    const QString file = recordKind(records).file.toString();
    return {u"в файле "_s + file, u"в файл "_s + file};
}

QString RecordStore::journalPlace() const
{
    return u"в журнале "_s + kJournalFile.toString();
}

namespace {

template <typename Book>
BookRead<Book> bookOf(ReadResult read)
{
    if (read.error)
        return {Book(), read.error};
    return {Book(std::move(read.bytes)), std::nullopt};
}

} // namespace

BookRead<ClassListBook> RecordStore::classLists() const
{
    return bookOf<ClassListBook>(read(Records::ClassLists));
}

BookRead<GradeBook> RecordStore::gradeBook() const
{
    return bookOf<GradeBook>(read(Records::GradeBook));
}

BookRead<ClassListBook> WriteSession::classLists()
{
    return bookOf<ClassListBook>(read(Records::ClassLists));
}

BookRead<GradeBook> WriteSession::gradeBook()
{
    return bookOf<GradeBook>(read(Records::GradeBook));
}

JournalEntry WriteSession::journalEntry(const Correction &correction, const std::optional<QByteArray> &after)
{
    JournalEntry entry;
    entry.when = QDateTime::currentDateTime();
    entry.program = correction.program;
    entry.user = loginName();
    entry.action = correction.action;
    entry.before = correction.shownBefore.value_or(detail::HandleAccess::bytes(correction.old));
    entry.after = correction.shownAfter ? correction.shownAfter : after;
    return entry;
}

WriteResult WriteSession::change(const Correction &correction)
{
    using detail::HandleAccess;
    std::optional<QByteArray> after;
    if (correction.replacement) {
        after = cp1251::encode(correction.replacement->text);
        if (!after) {
            const QStringView bad = cp1251::firstUnrepresentableCharacter(correction.replacement->text);
            return {StoreError{StoreError::Kind::Unrepresentable, {}, bad.toString()}, {}};
        }
    }
    const JournalEntry entry = journalEntry(correction, after);
    if (auto error = journal(correction.records, entry)) {
        WriteResult refused{error, {}};
        refused.journalFailed = true;
        return refused;
    }
    const RecordAt old{{}, HandleAccess::position(correction.old), HandleAccess::bytes(correction.old)};
    const WriteResult written = after ? replace(correction.records, old, *after) : remove(correction.records, old);
    // The journal's entry said it was done: told otherwise, if the store lets it.
    if (written.error)
        journalNotDone(correction.records, entry, written.error->message().simplified());
    return written;
}

} // namespace store
