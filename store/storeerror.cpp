/*
 * Turns a StoreError into the Russian text for a warning box, choosing the sentence by kind and
 * putting in the path and, for some kinds, the detail. Where two values go in, one arg call takes
 * both, so a %1 or %2 inside a path or the system's reason is not filled in by mistake.
 */
#include "store/storeerror.h"

#include "store/records.h"

#include <QDir>

namespace store {

QString StoreError::message() const
{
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
    // path is a host and port here, so it is used as given and not as where.
    case Kind::Unreachable:
        return QStringLiteral("Сервер данных %1 недоступен:\n%2\nЗаписи можно будет прочитать и записать, когда он "
                              "ответит; введённое в окне пока не потеряно.")
            .arg(path, detail);
    }
    // Every kind returns above; without a default label a compiler can warn of a new one left out.
    return where;
}

} // namespace store
