#pragma once

#include "store/codepage1251.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// A fuzz input cut into fields: every field but the last ends at a NUL byte,
// the last takes the rest. Each field is copied into a heap block of exactly
// its size, so that a read one byte past a file text is caught.
//
// A text field is windows-1251, as the programs read their files; a field
// that begins with the byte 0x01 holds UTF-16LE code units instead, for the
// characters the code page lacks (and lone surrogates) that a user can type.
class FuzzInput final
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size)
        : m_data(reinterpret_cast<const char *>(data))
        , m_size(size)
    {}

    // The next field's bytes, up to a NUL.
    QByteArrayView bytes() { return own(take(false)); }
    // Everything not yet taken.
    QByteArrayView rest() { return own(take(true)); }

    QString text() { return decode(take(false)); }
    QString restText() { return decode(take(true)); }

    // One byte as a small number; 0 when the input has ended.
    int number()
    {
        const QByteArrayView field = take(false);
        return field.isEmpty() ? 0 : static_cast<unsigned char>(field[0]);
    }

private:
    QByteArrayView take(bool all)
    {
        const char *begin = m_data + m_pos;
        std::size_t length = m_size - m_pos;
        if (!all) {
            const void *nul = std::memchr(begin, 0, length);
            if (nul)
                length = static_cast<const char *>(nul) - begin;
        }
        m_pos += length;
        if (m_pos < m_size)
            ++m_pos; // the NUL
        return QByteArrayView(begin, qsizetype(length));
    }

    QByteArrayView own(QByteArrayView field)
    {
        auto block = std::make_unique<char[]>(std::size_t(field.size()));
        if (!field.isEmpty())
            std::memcpy(block.get(), field.data(), std::size_t(field.size()));
        const QByteArrayView view(block.get(), field.size());
        m_blocks.push_back(std::move(block));
        return view;
    }

    static QString decode(QByteArrayView field)
    {
        if (field.isEmpty() || field[0] != '\x01')
            return cp1251::decode(field);
        QString text;
        for (qsizetype i = 1; i + 1 < field.size(); i += 2)
            text.append(QChar(char16_t(std::uint8_t(field[i]) | std::uint8_t(field[i + 1]) << 8)));
        return text;
    }

    const char *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks;
};

// A property every input must keep; a broken one stops the fuzzer like a crash.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// Within the text: a view the reader handed back must point into it.
inline bool isInside(QByteArrayView part, QByteArrayView whole)
{
    return part.isEmpty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}
