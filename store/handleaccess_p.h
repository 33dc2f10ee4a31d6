#pragma once

#include "store/books.h"

// Inside the store only: what a handle holds.
namespace store::detail {

struct HandleAccess
{
    static RecordHandle make(qsizetype position, QByteArray bytes)
    {
        RecordHandle handle;
        handle.m_position = position;
        handle.m_bytes = std::move(bytes);
        return handle;
    }
    static qsizetype position(const RecordHandle &handle) { return handle.m_position; }
    static const QByteArray &bytes(const RecordHandle &handle) { return handle.m_bytes; }
};

} // namespace store::detail
