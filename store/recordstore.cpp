/*
 * Stores that do not override saveCopy refuse the copy with a WriteFailed error and write nothing.
 */
#include "store/recordstore.h"

namespace store {

SavedCopy RecordStore::saveCopy(const QString &folder, QDate) const
{
    SavedCopy refused;
    refused.error = StoreError{StoreError::Kind::WriteFailed, folder,
                               QStringLiteral("Записи хранятся не в папке с файлами: такую копию сделать нельзя.")};
    return refused;
}

} // namespace store
