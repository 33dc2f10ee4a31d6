#include "store/storeerror.h"

#include "store/records.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace store {

namespace {

QString serverMessage(const StoreError &error)
{
    using Kind = StoreError::Kind;
    switch (error.kind) {
    case Kind::MissingDirectory:
    case Kind::ReadFailed:
        return u"Не удалось прочитать записи с сервера школы %1\n%2"_s.arg(error.path, error.detail);
    case Kind::WriteFailed:
        return u"Не удалось записать на сервер школы %1\n%2"_s.arg(error.path, error.detail);
    case Kind::Unrepresentable:
        return u"Символ %1 нельзя сохранить на сервере школы %2\nЗамените его и повторите."_s.arg(
            describeCharacter(error.detail), error.path);
    case Kind::Busy:
        return u"На сервере школы %1 сейчас записывает другая программа.\nПовторите через несколько секунд."_s.arg(
            error.path);
    case Kind::Changed:
        return u"Запись на сервере школы %1\nизменилась, пока вы её исправляли: её изменила или убрала другая "
               u"программа.\nНичего не изменено."_s.arg(error.path);
    case Kind::Duplicate:
        return u"Такая запись уже есть на сервере школы %1\nНичего не записано."_s.arg(error.path);
    case Kind::Unreachable:
        break;
    }
    return {};
}

} // namespace

QString StoreError::message() const
{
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
        return QStringLiteral("Сервер данных %1 недоступен:\n%2\nЗаписи можно будет прочитать и записать, когда он "
                              "ответит; введённое в окне пока не потеряно.")
            .arg(path, detail);
    }
    return where;
}

} // namespace store
