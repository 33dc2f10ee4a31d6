#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// windows-1251, one byte per character, through an exact table: Qt's own
// decoder for this code page needs ICU, which common Windows builds lack.
// Every byte decodes to exactly one character (0x98 is U+0098), so byte
// positions in a file are character positions in its text.
namespace cp1251 {

QChar decodeByte(char byte);
QString decode(QByteArrayView bytes);

// The byte of a character, or nothing when the code page has none for it.
std::optional<char> encodeChar(QChar ch);

// Index of the first character that the code page cannot represent, or -1.
qsizetype firstUnrepresentable(QStringView text);

// That character whole, as the user typed it: both halves of a surrogate
// pair, or one lone half. Empty when the code page holds every character.
QStringView firstUnrepresentableCharacter(QStringView text);

// The encoded text, or nothing when a character cannot be represented.
// Nothing is ever written with a substitute character.
std::optional<QByteArray> encode(QStringView text);

} // namespace cp1251
