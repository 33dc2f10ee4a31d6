/*
 * Turns a StoreError into the text of a warning box. message() picks server or file wording by
 * onServer and kind, and passes a server's reason through sayReason, which swaps known English
 * phrases for Russian from a table. details() runs the same translation again and returns the
 * words it replaced, so the two agree without any stored state.
 */
#include "store/storeerror.h"

#include "store/records.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace store {

namespace {

// The common words of libpq and the server, said in Russian; the first
// group of `pattern`, when it has one, is named in `words`; no words: the
// store's own line says it.
struct KnownWords
{
    const char16_t *pattern;
    const char16_t *words;
};

// The first matching row wins, so order matters: a reason holding both "terminating connection due
// to administrator command" and "server closed the connection unexpectedly" is told as a stopped
// server, not as a lost connection. Patterns are regular expressions, so literal brackets need
// escaping.
const KnownWords kKnownWords[] = {
    {u"password authentication failed", u"Неверный пароль: сервер его не принял."},
    {u"\\(по паролю\\)", u"Неверный пароль: сервер его не принял."},
    {u"no password supplied", u"Сервер просит пароль, а он не введён."},
    {u"role \"([^\"]*)\" does not exist", u"На сервере нет пользователя «%1»."},
    {u"database \"([^\"]*)\" does not exist", u"На сервере нет базы данных «%1»."},
    {u"no pg_hba.conf entry", u"Сервер не пускает этого пользователя с этого компьютера."},
    {u"could not translate host name \"([^\"]*)\"", u"Имя сервера «%1» не найдено в сети."},
    {u"Connection refused", u"Сервер не принимает соединений: он не запущен или ждёт их на другом порту."},
    {u"the database system is (starting up|shutting down|in recovery mode|not yet accepting connections)",
     u"Сервер сейчас запускается или останавливается."},
    {u"terminating connection due to administrator command",
     u"Сервер прервал соединение: его остановили или перезапускают."},
    // The store's own line says why it cancelled.
    {u"canceling statement due to user request", nullptr},
    {u"canceling statement due to statement timeout", u"Сервер не успел выполнить запрос, и он отменён."},
    {u"(No route to host|Network is unreachable)", u"Сервер не отвечает: к нему нет пути по сети."},
    {u"(timeout expired|Connection timed out)", u"Сервер не отвечает: связь с ним прервалась."},
    {u"(server closed the connection unexpectedly|Connection reset by peer|could not receive data from "
     u"server|could not send data to server|no connection to the server|SSL SYSCALL error)",
     u"Связь с сервером прервалась во время запроса."},
};

// The store's own lines of a reason, in Russian only, and the server's.
bool ownLine(const QString &line)
{
    // One Latin letter makes a line the server's. Blank lines and lines of digits or punctuation
    // count as the store's own.
    static const QRegularExpression latin(u"[A-Za-z]"_s);
    return !line.contains(latin);
}

// A server's reason as message() says it: its own lines and the Russian
// for the server's words when they are known; otherwise as it came.
struct SaidReason
{
    QString text;
    QString details; // the server's words, when said otherwise
};

// For example, "Запрос не выполнен." followed by a line with role "user1" does not exist gives the
// text "На сервере нет пользователя «user1»." and then "Запрос не выполнен.", with the English
// line as details.
SaidReason sayReason(const QString &detail)
{
    QStringList own;
    QStringList server;
    for (const QString &line : detail.split(u'\n')) {
        (ownLine(line) ? own : server).append(line);
    }
    if (server.isEmpty())
        return {detail, {}};
    const QString words = server.join(u'\n');
    for (const KnownWords &known : kKnownWords) {
        const QRegularExpression pattern(QString::fromUtf16(known.pattern));
        const QRegularExpressionMatch match = pattern.match(words);
        if (!match.hasMatch())
            continue;
        // Blank lines passed ownLine; left in, they would make the emptiness test below fail and
        // leave gaps in the text.
        own.removeAll(QString());
        // A row without words relies on a line of the store's own. With none, the reason is
        // returned whole below, so the box still says something.
        if (!known.words && own.isEmpty())
            break;
        if (known.words) {
            QString said = QString::fromUtf16(known.words);
            // Some rows use their group only for alternatives and have no %1 to fill.
            if (said.contains(u"%1"_s))
                said = said.arg(match.captured(1));
            own.prepend(said);
        }
        return {own.join(u'\n'), words};
    }
    // Nothing was translated, so the text already holds the server's words and details stay empty.
    return {detail, {}};
}

QString serverMessage(const StoreError &error)
{
    using Kind = StoreError::Kind;
    const QString reason = sayReason(error.detail).text;
    switch (error.kind) {
    case Kind::MissingDirectory:
    case Kind::ReadFailed:
        // Both values go in with one arg call, so a "%2" inside the path is not taken for a
        // placeholder.
        return u"Не удалось прочитать записи с сервера школы %1\n%2"_s.arg(error.path, reason);
    case Kind::WriteFailed:
        return u"Не удалось записать на сервер школы %1\n%2"_s.arg(error.path, reason);
    case Kind::Unrepresentable:
        return u"Символ %1 нельзя сохранить на сервере школы %2\nЗамените его и повторите."_s.arg(
            describeCharacter(error.detail), error.path);
    case Kind::Busy:
        return u"Сервер школы %1 занят: на нём идёт Запись с другого компьютера.\nПовторите через несколько "
               u"секунд."_s.arg(error.path);
    case Kind::Changed:
        return u"Запись на сервере школы %1\nизменилась, пока вы её исправляли: её изменила или убрала другая "
               u"программа.\nНичего не изменено."_s.arg(error.path);
    case Kind::Duplicate:
        return u"Такая запись уже есть на сервере школы %1\nНичего не записано."_s.arg(error.path);
    // message() handles this kind itself; the case only completes the switch.
    case Kind::Unreachable:
        break;
    }
    return {};
}

} // namespace

QString StoreError::message() const
{
    // Unreachable has one wording whether or not onServer is set, so it goes on to the switch
    // below.
    if (onServer && kind != Kind::Unreachable)
        return serverMessage(*this);
    const QString where = QDir::toNativeSeparators(path);
    switch (kind) {
    case Kind::MissingDirectory:
        return QStringLiteral("Папка данных не найдена:\n%1").arg(where);
    case Kind::ReadFailed:
        return QStringLiteral("Не удалось прочитать файл\n%1\n%2").arg(where, detail);
    case Kind::WriteFailed:
        return QStringLiteral("Не удалось записать файл\n%1\n%2").arg(where, detail);
    case Kind::Unrepresentable:
        return QStringLiteral("Символ %1 нельзя сохранить в файле\n%2\nЗамените его и повторите.")
            .arg(describeCharacter(detail), where);
    case Kind::Busy:
        return QStringLiteral("Файлы данных заняты другой программой:\n%1\nПовторите через несколько секунд.")
            .arg(where);
    case Kind::Changed:
        return QStringLiteral("Запись в файле\n%1\nизменилась, пока вы её исправляли: её изменила или убрала другая "
                              "программа.\nНичего не изменено.")
            .arg(where);
    case Kind::Duplicate:
        return QStringLiteral("Такая запись уже есть в файле\n%1\nНичего не записано.").arg(where);
    case Kind::Unreachable:
        // Uses path rather than where, because a host and port is not a file path and must not
        // have its separators changed.
        return QStringLiteral("Сервер данных %1 недоступен:\n%2\nЗаписи можно будет прочитать и записать, когда он "
                              "ответит; введённое в окне пока не потеряно.")
            .arg(path, sayReason(detail).text);
    }
    // Reached only if kind holds a value outside the enumerators.
    return where;
}

QString StoreError::details() const
{
    if (!onServer && kind != Kind::Unreachable)
        return {};
    // Here detail is the character that cannot be stored, not a reason from the server.
    if (kind == Kind::Unrepresentable)
        return {};
    return sayReason(detail).details;
}

} // namespace store
