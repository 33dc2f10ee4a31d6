/*
 * Compares a record with a sheet's handle as bytes; text that cp1251::encode gives no bytes for
 * never matches.
 */
#include "gradebook/recordmatch.h"

#include "store/codepage1251.h"
#include "store/handleaccess_p.h"

namespace gradebook {

bool holdsRecord(const store::Sheet &sheet, const store::NewRecord &record)
{
    const auto bytes = cp1251::encode(record.text);
    return bytes && *bytes == store::detail::HandleAccess::bytes(sheet.handle);
}

} // namespace gradebook
