/*
 * Supplies what a store and its write session share wherever the records are kept. Both turn the
 * text from their own virtual read into books through one helper, a correction becomes its journal
 * entry here, and the default place wording names data files.
 */
#include "store/recordstore.h"

#include "store/datastore.h"
#include "store/handleaccess_p.h"
#include "store/recordkinds.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace store {

SavedCopy RecordStore::saveCopy(const QString &folder, QDate) const
{
    SavedCopy refused;
    // The error names the picked folder, while the result's own folder stays empty and its counts
    // zero.
    refused.error = StoreError{StoreError::Kind::WriteFailed, folder,
                               QStringLiteral("Записи хранятся не в папке с файлами: такую копию сделать нельзя.")};
    return refused;
}

QString WriteResult::lostNote() const
{
    // Lost::NotWritten and Lost::Unknown also give an empty note.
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
    // The bytes of a failed read are dropped. The error must be tested first, since a store with
    // no records yet gives an empty text too.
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
    // The shown text wins; otherwise the whole old record is entered.
    entry.before = correction.shownBefore.value_or(detail::HandleAccess::bytes(correction.old));
    // A removal with no shownAfter passes an empty optional through, so the entry has no new
    // record.
    entry.after = correction.shownAfter ? correction.shownAfter : after;
    return entry;
}

} // namespace store
