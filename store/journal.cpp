/*
 * Turns a journal entry into windows-1251 bytes and finds the name of the user to put in it. Both
 * kinds of entry start with the same heading line, which ties a failure to the entry it follows.
 * Words go through headingBytes, which can write any character, while records stay raw bytes and
 * have just their line ends changed. Nothing here touches a file.
 */
#include "store/journal.h"

#include "store/codepage1251.h"

#include <QStringList>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace store {

namespace {

// The text in windows-1251; a character the code page lacks as "<U+00FC>".
QByteArray headingBytes(QStringView text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const auto byte = cp1251::encodeChar(text[i])) {
            bytes.append(*byte);
            continue;
        }
        char32_t code = text[i].unicode();
        // A surrogate pair is written as one code: D83D DE00 gives "<U+1F600>". A lone surrogate
        // is written with its own value.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        bytes.append("<U+" + QByteArray::number(uint(code), 16).toUpper().rightJustified(4, '0') + '>');
    }
    return bytes;
}

// A record's lines: every CR, alone or before an LF, ends one.
QByteArray recordLines(const QByteArray &record)
{
    QByteArray lines;
    // Enough for the worst case, in which each CR stands alone and gains an LF.
    lines.reserve(record.size() + record.count('\r'));
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (record[i] == '\r') {
            lines.append("\r\n");
            // The LF of a pair is skipped, since it has just been written: "a\rb\r\nc" becomes
            // "a\r\nb\r\nc". A lone LF is copied as it is.
            if (i + 1 < record.size() && record[i + 1] == '\n')
                ++i;
        } else {
            lines.append(record[i]);
        }
    }
    return lines;
}

QByteArray headingLine(const JournalEntry &entry)
{
    const QString when = entry.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return headingBytes(QStringLiteral("---- %1, %2, пользователь %3").arg(when, entry.program, entry.user)) + "\r\n";
}

} // namespace

QByteArray journalText(const JournalEntry &entry)
{
    QByteArray text = headingLine(entry) + headingBytes(entry.action) + "\r\n";
    text += headingBytes(QStringLiteral("Было в %1:").arg(entry.file)) + "\r\n" + recordLines(entry.before) + "\r\n";
    // An `after` that is present but empty is still a replacement, shown as an empty line.
    if (entry.after) {
        text +=
            headingBytes(QStringLiteral("Стало в %1:").arg(entry.file)) + "\r\n" + recordLines(*entry.after) + "\r\n";
    } else {
        text += headingBytes(QStringLiteral("Стало в %1: запись удалена.").arg(entry.file)) + "\r\n";
    }
    return text;
}

QByteArray journalFailureText(const JournalEntry &entry, const QString &reason)
{
    // Both values go into one arg call, so a "%2" inside the action stays text and is not replaced
    // by the reason.
    return headingLine(entry) + headingBytes(QStringLiteral("Не выполнено: %1 Причина: %2").arg(entry.action, reason))
        + "\r\n";
}

QString loginName()
{
#ifdef Q_OS_WIN
    const char *const names[] = {"USERNAME", "USER", "LOGNAME"};
#else
    const char *const names[] = {"USER", "LOGNAME", "USERNAME"};
#endif
    for (const char *name : names) {
        const QString value = qEnvironmentVariable(name);
        // A variable set to nothing counts as missing, and the next one is tried.
        if (!value.isEmpty())
            return value;
    }
#ifdef Q_OS_UNIX
    if (const passwd *account = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(account->pw_name);
#endif
    // Stands in when neither the environment nor the account database gives a name.
    return QStringLiteral("?");
}

} // namespace store
