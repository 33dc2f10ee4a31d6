// Copies of the data: the day's copy made once a day under the write lock and
// rotated, and the whole data folder saved to another disk, checked, or
// refused with nothing left behind.
#include "store/datacopy.h"
#include "store/folderstore.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;
using store::Records;

Q_DECLARE_METATYPE(QList<QDate>)

namespace {

const QString kDay = QStringLiteral("yyyy-MM-dd");

QList<QDate> dates(const QStringList &days)
{
    QList<QDate> list;
    for (const QString &day : days)
        list.append(QDate::fromString(day, kDay));
    return list;
}

// Every day from `first` to `last`.
QList<QDate> daysFrom(QDate first, QDate last)
{
    QList<QDate> list;
    for (QDate day = first; day <= last; day = day.addDays(1))
        list.append(day);
    return list;
}

QStringList folders(const QString &path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Every file under the folder with its bytes, by its path inside it; the
// lock's file says who took it last, no data.
QMap<QString, QByteArray> tree(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator walk(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        files.insert(QDir(root).relativeFilePath(path), fileBytes(path));
    }
    files.remove(QStringLiteral("zapis.lock"));
    return files;
}

QString classList(int n)
{
    return QStringLiteral("|2011-2012;%1Ученик %2,|").arg(n, 2, 10, QLatin1Char('0')).arg(n);
}

// A school's data folder: lists, a book of `bookBytes` or more, its copy, a
// journal, the lock and a day's copy of before.
void fillDataFolder(const QString &dir, qsizetype bookBytes = 0)
{
    QByteArray book = cp(u"2011-2012|Учитель А|История|1\\0701545\rокончание|\r\n");
    for (int n = 0; book.size() < bookBytes; ++n)
        book += cp(QStringLiteral("2010-2011|Учитель %1|История|1\\07015\rокончание|\r\n").arg(n));
    QVERIFY(writeBytes(dir + QStringLiteral("/spisok.txt"), cp(classList(7)) + "\r\n"));
    QVERIFY(writeBytes(dir + QStringLiteral("/uhet.txt"), book));
    QVERIFY(writeBytes(dir + QStringLiteral("/uhet1.txt"), book));
    QVERIFY(writeBytes(dir + QStringLiteral("/zhurnal.txt"), cp(u"Исправлено.\r\n")));
    QVERIFY(writeBytes(dir + QStringLiteral("/zapis.lock"), "Запись: roster\r\n"));
    QVERIFY(QDir(dir).mkpath(QStringLiteral("arhiv/2024-05-13")));
    QVERIFY(writeBytes(dir + QStringLiteral("/arhiv/2024-05-13/spisok.txt"), "|2011-2012;0701,|\r\n"));
}

} // namespace

class TestDataCopy final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The 14 newest copies stay, and the first of every month.
    void expiredCopies_data()
    {
        QTest::addColumn<QList<QDate>>("days");
        QTest::addColumn<QList<QDate>>("expired");

        QTest::newRow("fourteen") << daysFrom(QDate(2024, 5, 3), QDate(2024, 5, 16)) << QList<QDate>{};
        QTest::newRow("one more, the month's first stays")
            << daysFrom(QDate(2024, 5, 2), QDate(2024, 5, 16)) << QList<QDate>{};
        QTest::newRow("the second day goes")
            << daysFrom(QDate(2024, 5, 1), QDate(2024, 5, 16)) << dates({QStringLiteral("2024-05-02")});
        QTest::newRow("days without a write count no copy")
            << dates({"2024-04-29", "2024-04-30", "2024-05-02", "2024-05-03", "2024-05-06", "2024-05-07", "2024-05-08",
                      "2024-05-13", "2024-05-14", "2024-05-15", "2024-05-16", "2024-05-17", "2024-05-20", "2024-05-21",
                      "2024-05-22", "2024-05-23", "2024-05-24"})
            << dates({"2024-04-30"});
        QTest::newRow("firsts of past months and years stay")
            << dates({"2023-09-04", "2023-09-05", "2023-12-28", "2024-01-09"})
                + daysFrom(QDate(2024, 2, 1), QDate(2024, 2, 14))
            << dates({"2023-09-05"});
        QTest::newRow("unordered, twice")
            << dates({"2024-05-16", "2024-05-01", "2024-05-16"}) + daysFrom(QDate(2024, 5, 2), QDate(2024, 5, 15))
            << dates({"2024-05-02"});
    }
    void expiredCopies()
    {
        QFETCH(QList<QDate>, days);
        QFETCH(QList<QDate>, expired);
        QCOMPARE(store::expiredCopies(days), expired);
    }

    // A simulated month and a half of writes, two sessions a day: the copy is
    // made at the day's first session, holds the files as they were before
    // its writes, is not made again that day, and old copies go.
    void dailyCopyOverAMonth()
    {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("zhurnal.txt")), "\r\n"));
        QDate today;
        const store::FolderStore folder = store::FolderStore(dir.path()).withDailyCopies([&today] { return today; });
        const QString archive = dir.filePath(QStringLiteral("arhiv"));
        int n = 0;
        for (const QDate day : daysFrom(QDate(2024, 1, 20), QDate(2024, 3, 4))) {
            today = day;
            const QByteArray before = fileBytes(dir.filePath(QStringLiteral("spisok.txt")), {});
            for (int session = 0; session < 2; ++session) {
                const store::WriteStart write = folder.beginWrite(0);
                QVERIFY(write.session);
                QVERIFY(!write.warning);
                ++n;
                QVERIFY(!write.session->append({Records::ClassLists, classList(n).left(13), classList(n)}).error);
            }
            const QString copy = archive + QLatin1Char('/') + day.toString(kDay);
            const QMap<QString, QByteArray> expected{{QStringLiteral("zhurnal.txt"), "\r\n"}};
            if (before.isEmpty())
                QCOMPARE(tree(copy), expected); // the first day: no lists yet
            else
                QCOMPARE(fileBytes(copy + QStringLiteral("/spisok.txt")), before);
            QCOMPARE(tree(copy).keys(),
                     before.isEmpty() ? expected.keys() : QStringList({"spisok.txt", "zhurnal.txt"}));
        }
        QStringList kept = {QStringLiteral("2024-01-20"), QStringLiteral("2024-02-01")};
        for (const QDate day : daysFrom(QDate(2024, 2, 20), QDate(2024, 3, 4)))
            kept.append(day.toString(kDay));
        QCOMPARE(folders(archive), kept);
    }

    // Nothing to copy in a new folder; a copy a killed program left half
    // made is removed and made anew.
    void dailyCopyStartsClean()
    {
        QTemporaryDir dir;
        const store::FolderStore folder =
            store::FolderStore(dir.path()).withDailyCopies([] { return QDate(2024, 5, 14); });
        QVERIFY(folder.beginWrite(0).session);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("arhiv"))));

        QVERIFY(writeBytes(dir.filePath(QStringLiteral("spisok.txt")), cp(classList(7))));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("arhiv/2024-05-14.part")));
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("arhiv/2024-05-14.part/spisok.txt")), "|"));
        const store::WriteStart write = folder.beginWrite(0);
        QVERIFY(write.session && !write.warning);
        QCOMPARE(folders(dir.filePath(QStringLiteral("arhiv"))), QStringList{QStringLiteral("2024-05-14")});
        QCOMPARE(tree(dir.filePath(QStringLiteral("arhiv/2024-05-14"))),
                 (QMap<QString, QByteArray>{{QStringLiteral("spisok.txt"), cp(classList(7))}}));
    }

    // A day's copy that cannot be made is a warning: the session is open and
    // writes, the data files as they were before.
    void failedDailyCopyLetsTheWriteThrough()
    {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("spisok.txt")), cp(classList(7)) + "\r\n"));
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("arhiv")), "a file where the folder goes"));
        const store::FolderStore folder =
            store::FolderStore(dir.path()).withDailyCopies([] { return QDate(2024, 5, 14); });
        const store::WriteStart write = folder.beginWrite(0);
        QVERIFY(write.session);
        QVERIFY(write.warning);
        QCOMPARE(write.warning->path, dir.filePath(QStringLiteral("arhiv")));
        QVERIFY(store::dailyCopyWarning(*write.warning).startsWith(QStringLiteral("Записано, но копию данных")));
        QVERIFY(!write.session->append({Records::ClassLists, classList(8).left(13), classList(8)}).error);
        QCOMPARE(fileBytes(dir.filePath(QStringLiteral("spisok.txt"))),
                 cp(classList(7)) + "\r\n" + cp(classList(8)) + "\r\n");
    }

    // The whole folder, subfolders with it and the lock without it, checked;
    // a second copy of the day gets a folder of its own.
    void saveDataCopy()
    {
        QTemporaryDir data;
        QTemporaryDir stick;
        fillDataFolder(data.path());
        const store::FolderStore folder(data.path());
        const QMap<QString, QByteArray> expected = tree(data.path());

        const store::SavedCopy saved = folder.saveCopy(stick.path(), QDate(2024, 5, 14));
        QVERIFY2(!saved.error, qPrintable(saved.message()));
        QCOMPARE(saved.folder, stick.filePath(QStringLiteral("copi-2024-05-14")));
        QCOMPARE(tree(saved.folder), expected);
        QVERIFY(!QFileInfo::exists(saved.folder + QStringLiteral("/zapis.lock")));
        QCOMPARE(saved.files, 5);
        QVERIFY(saved.message().contains(QStringLiteral("совпадает с данными байт в байт")));
        QVERIFY(saved.message().contains(QDir::toNativeSeparators(saved.folder)));
        QVERIFY2(saved.message().contains(QStringLiteral("Файлов: 5, всего ")), qPrintable(saved.message()));

        const store::SavedCopy again = folder.saveCopy(stick.path(), QDate(2024, 5, 14));
        QCOMPARE(again.folder, stick.filePath(QStringLiteral("copi-2024-05-14-2")));
        QCOMPARE(tree(again.folder), expected);
        QCOMPARE(folders(stick.path()), QStringList({"copi-2024-05-14", "copi-2024-05-14-2"}));
    }

    // A drive's root as the target: the copy's folder straight in it, one
    // separator between them. The drive is a folder given a letter, or under
    // Wine (which gives folders no letters) the C: of the tests' own prefix.
    void saveDataCopyToADriveRoot()
    {
#ifdef Q_OS_WIN
        QTemporaryDir data;
        QTemporaryDir stick;
        fillDataFolder(data.path());
        const DWORD used = GetLogicalDrives();
        wchar_t drive[] = L"?:";
        for (wchar_t letter = L'Z'; letter > L'D' && drive[0] == L'?'; --letter) {
            if (!(used & (1u << (letter - L'A'))))
                drive[0] = letter;
        }
        QVERIFY(drive[0] != L'?');
        const std::wstring target = QDir::toNativeSeparators(stick.path()).toStdWString();
        const bool defined = DefineDosDeviceW(0, drive, target.c_str());
        const auto undefine = qScopeGuard([&] {
            if (defined)
                DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, drive, target.c_str());
        });
        QString root = QString::fromWCharArray(drive) + u'/';
        if (!defined || GetFileAttributesW(drive) == INVALID_FILE_ATTRIBUTES) {
            if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
                QSKIP("no drive letter can be given to a folder here");
            root = u"C:/"_s;
        }
        const store::SavedCopy saved = store::FolderStore(data.path()).saveCopy(root, QDate(2027, 1, 5));
        const auto removeCopy = qScopeGuard([&] {
            if (root == u"C:/" && !saved.folder.isEmpty())
                QDir(saved.folder).removeRecursively();
        });
        QVERIFY2(!saved.error, qPrintable(saved.message()));
        QCOMPARE(saved.folder, root + u"copi-2027-01-05"_s);
        QVERIFY2(saved.message().contains(QDir::toNativeSeparators(root) + u"copi-2027-01-05\n"_s),
                 qPrintable(saved.message()));
        QCOMPARE(tree(saved.folder), tree(data.path()));
#else
        QSKIP("a folder is given a drive of its own on Windows only");
#endif
    }

    // Refused before anything is written, with the data as they were and
    // nothing new on the target.
    void saveDataCopyRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("detail");

        QTest::newRow("read-only disk") << "ro"
                                        << "только для чтения";
        QTest::newRow("full disk") << "full"
                                   << "не хватает места";
        QTest::newRow("into the data folder") << "data"
                                              << "в самой папке данных";
        QTest::newRow("into a folder of it") << "data/arhiv"
                                             << "в самой папке данных";
        QTest::newRow("no such folder") << "missing"
                                        << "Такой папки нет";
    }
    void saveDataCopyRefused()
    {
        QFETCH(QString, target);
        QFETCH(QString, detail);

        QTemporaryDir tmp;
        const QString data = tmp.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(data));
        fillDataFolder(data, 100 * 1024);
        std::optional<Tmpfs> disk;
        if (target == u"ro" || target == u"full") {
            disk.emplace(tmp.filePath(target), 64);
            if (!disk->mounted())
                QSKIP("mounting a tmpfs is not permitted here");
            QVERIFY(writeBytes(disk->filePath(QStringLiteral("old.txt")), "old"));
            if (target == u"ro")
                QVERIFY(disk->remountReadOnly());
        }
        const QString into = tmp.filePath(target);
        const QMap<QString, QByteArray> before = tree(data);
        const QMap<QString, QByteArray> targetBefore = tree(into);

        const store::SavedCopy saved = store::FolderStore(data).saveCopy(into, QDate(2024, 5, 14));
        QVERIFY(saved.error);
        QVERIFY2(saved.message().contains(detail), qPrintable(saved.message()));
        QVERIFY(saved.message().startsWith(QStringLiteral("Копия данных не сохранена.")));
        QVERIFY(saved.folder.isEmpty());
        QCOMPARE(tree(data), before);
        QCOMPARE(tree(into), targetBefore);
        QVERIFY(folders(into).filter(QStringLiteral("copi-")).isEmpty());
    }

    // Another writer holds the lock: the copy waits for it, then says so.
    void saveDataCopyWaitsForTheWriter()
    {
        QTemporaryDir data;
        QTemporaryDir stick;
        fillDataFolder(data.path());
        const store::FolderStore folder(data.path());
        const store::WriteStart writer = folder.beginWrite(0);
        QVERIFY(writer.session);
        const store::SavedCopy saved = store::saveDataCopy(folder.files(), stick.path(), QDate(2024, 5, 14), 50);
        QVERIFY(saved.error);
        QCOMPARE(saved.error->kind, store::StoreError::Kind::Busy);
        QVERIFY(folders(stick.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDataCopy)
#include "test_datacopy.moc"
