// The start-up check of the data folder, and the group sharing of the files
// the programs create. Checks as other users run this executable again under
// setpriv (the tests run as root, which passes every permission check).
#include "common/datadirwarning.h"
#include "store/datadircheck.h"
#include "store/datastore.h"
#include "tests/support/messageboxes.h"
#include "tests/support/testfiles.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Serves both as the supplementary group runAs gives a member and as the group makeShared gives a
// path, so the two have to stay the same number.
constexpr int kUsersGid = 100; // Debian's "users" group
// runAs uses such a number as user and as group id. setpriv takes plain numbers, so no account has
// to exist for them.
constexpr int kMemberA = 61001;
constexpr int kMemberB = 61002;

// The views point into the strings of `names`, so that list has to outlive the result.
QList<QStringView> viewsOf(const QStringList &names)
{
    QList<QStringView> views;
    for (const QString &name : names)
        views.append(name);
    return views;
}

// Child side: `--ping` answers "pong"; `--read <dir> <file>` prints what
// DataStore::readWholeFile gives; `--check <dir> read|write [files...]` prints the problem text;
// `--record <dir> keep|plain <line>` appends the line to spisok.txt and
// uhet.txt and refreshes uhet1.txt, the way roster and gradebook write.
int childMain(const QStringList &args)
{
    // args[0] is "--child", so the command is at 1 and the folder at 2. value() gives an empty
    // string past the end, so a short command line does not crash here.
    if (args.value(1) == QStringLiteral("--ping")) {
        std::fputs("pong", stdout);
        return 0;
    }
    const QString dir = args.value(2);
    if (args.value(1) == QStringLiteral("--read")) {
        const store::ReadResult read = store::DataStore(dir).readWholeFile(args.value(3));
        const QString answer =
            read.error ? u"error: "_s + read.error->message() : QStringLiteral("bytes: %1").arg(read.bytes.size());
        std::fputs(answer.toUtf8().constData(), stdout);
        return 0;
    }
    if (args.value(1) == QStringLiteral("--check")) {
        // Skips "--child", "--check", the folder and the access word; what is left, perhaps
        // nothing, are the file names.
        const QStringList files = args.mid(4);
        const auto access =
            args.value(3) == QStringLiteral("write") ? store::DataAccess::Write : store::DataAccess::Read;
        // The exit code is 0 with or without a problem; the parent judges by the output, which is
        // empty when the folder can be used.
        std::fputs(store::dataDirectoryProblem(dir, access, viewsOf(files)).toUtf8().constData(), stdout);
        return 0;
    }
    // Has to come before the first file is created: the umask counts only at creation, and the
    // lock file is the first one made.
    if (args.value(3) == QStringLiteral("keep"))
        store::keepGroupWrite();
    const store::DataStore data(dir);
    store::WriteLock lock(data);
    // From here each step runs only if the ones before it succeeded, so the message printed is
    // that of the first failure.
    std::optional<store::StoreError> error = lock.acquire();
    if (!error)
        error = data.appendLine(store::kClassListFile, args.value(4));
    if (!error)
        error = data.appendLine(store::kGradeBookFile, args.value(4));
    // Copied after the append, so uhet1.txt holds the new line too.
    if (!error)
        error = data.copyFile(store::kGradeBookFile, store::kGradeBookCopyFile);
    if (error) {
        std::fputs(error->message().toUtf8().constData(), stdout);
        return 1;
    }
    return 0;
}

#ifdef Q_OS_UNIX
struct ChildRun
{
    // False when the child did not start, crashed or ran past the time limit; check it before
    // trusting the other two fields.
    bool ran = false;
    int exitCode = -1;
    QString output;
};

// Runs this executable as `uid`, with the same number as its primary group. The child therefore
// belongs to "users" only through the supplementary list, and only when `member` is true.
ChildRun runAs(int uid, bool member, const QStringList &args)
{
    QStringList setprivArgs{QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid)};
    // A non-member gets an empty list; otherwise the child would go on with the supplementary
    // groups of root.
    setprivArgs << (member ? QStringLiteral("--groups=%1").arg(kUsersGid) : QStringLiteral("--clear-groups"));
    // "--" ends setpriv's own options, so "--child" and what follows reach this executable.
    setprivArgs << QStringLiteral("--") << QCoreApplication::applicationFilePath() << args;
    QProcess process;
    process.start(QStringLiteral("setpriv"), setprivArgs);
    ChildRun run;
    // waitForFinished also gives false when setpriv could not be started, not only after the 30
    // seconds.
    run.ran = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

// Root, setpriv, and this executable reachable by another user (its folder
// may sit below one closed to others).
bool canSwitchUsers()
{
    // Static, so the child is tried once per process and every later data row reuses the answer.
    static const bool can = [] {
        if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            return false;
        // The real trial: it fails when user 61001 cannot reach or run the executable, even though
        // root can. The tests then skip instead of reporting false failures.
        const ChildRun ping = runAs(kMemberA, true, {QStringLiteral("--child"), QStringLiteral("--ping")});
        return ping.ran && ping.exitCode == 0 && ping.output == QStringLiteral("pong");
    }();
    return can;
}

// A folder other users can reach, set up as the package sets basa/copi up:
// group "users" and the given mode.
bool makeShared(const QString &dir, mode_t mode)
{
    const QByteArray path = QFile::encodeName(dir);
    // The mode is set last because chown may clear the set-ID bits, and 02775 carries one of them.
    return ::chown(path.constData(), 0, kUsersGid) == 0 && ::chmod(path.constData(), mode) == 0;
}

mode_t modeOf(const QString &path)
{
    struct stat st = {};
    // The mask keeps the permission, set-ID and sticky bits and drops the file type. A failed stat
    // gives 0, which does not match the 0664 the tests expect.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

gid_t groupOf(const QString &path)
{
    struct stat st = {};
    // A path that cannot be read gives gid_t(-1), which differs from kUsersGid, so a missing file
    // fails the comparison.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_gid : gid_t(-1);
}

// Sets the umask for one test and puts the old one back.
class UmaskScope final
{
public:
    // The umask belongs to the whole process. Restoring it in the destructor also covers a QVERIFY
    // that leaves the test early, and undoes what keepGroupWrite changed meanwhile.
    explicit UmaskScope(mode_t mask)
        : m_old(::umask(mask))
    {}
    ~UmaskScope() { ::umask(m_old); }
    UmaskScope(const UmaskScope &) = delete;
    UmaskScope &operator=(const UmaskScope &) = delete;

private:
    mode_t m_old;
};

#endif

// A FUSE file system (bindfs) showing one folder at another, as a data
// folder on a file server is seen through a FUSE client. Unmounted when it
// goes.
class FuseMount final
{
public:
    // Does not report failure itself: without bindfs or /dev/fuse, or when the mount command
    // fails, mounted() stays false and the test has to ask before using the path.
    FuseMount(const QString &source, const QString &mountPoint)
        : m_path(mountPoint)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty() || !QFileInfo::exists(u"/dev/fuse"_s))
            return;
        QDir().mkpath(m_path);
        m_mounted = QProcess::execute(QStringLiteral("bindfs"), {source, m_path}) == 0;
    }
    // Has to run before the folder around the mount point is removed. networkFolder declares its
    // QTemporaryDir first, so the mount is destroyed before it.
    ~FuseMount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    // A copy would unmount the same path a second time.
    FuseMount(const FuseMount &) = delete;
    FuseMount &operator=(const FuseMount &) = delete;

    bool mounted() const { return m_mounted; }

private:
    QString m_path;
    bool m_mounted = false;
};

} // namespace

// Most tests call the store functions in this process. Where another user's rights matter, the
// test prepares the folder as root and reads the answer of a child started by runAs. Tests that
// need root, setpriv or a mount skip themselves where these are not to be had.
class TestDataDirCheck final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void folderProblems_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("expected"); // "%1" stands for the folder

        const QString missing = u"Папка данных не найдена:\n%1"_s;
        QTest::newRow("missing, read") << "missing" << false << missing;
        QTest::newRow("missing, write") << "missing" << true << missing;
        // An ordinary file at the folder's path is told in the same words as a folder that is not
        // there.
        QTest::newRow("a file in its place") << "file" << true << missing;
        QTest::newRow("empty, read") << "empty" << false << QString();
        QTest::newRow("empty, write") << "empty" << true << QString();
        QTest::newRow("data files, write") << "files" << true << QString();
    }
    void folderProblems()
    {
        QFETCH(QString, setup);
        QFETCH(bool, write);
        QFETCH(QString, expected);
        QTemporaryDir top;
        const QString dir = top.filePath(u"basa/copi"_s);
        // The parent is made in every row, so "missing" means that only copi itself is absent.
        QVERIFY(QDir().mkpath(top.filePath(u"basa"_s)));
        if (setup == u"file")
            QVERIFY(writeBytes(dir, "x"));
        else if (setup != u"missing")
            QVERIFY(QDir().mkpath(dir));
        if (setup == u"files") {
            QVERIFY(writeBytes(dir + u"/spisok.txt"_s, "|2011-2012;07\r\n"));
            QVERIFY(writeBytes(dir + u"/uhet.txt"_s, ""));
        }
        // Both names are passed in every row though only "files" creates them: the "empty" rows
        // expect no problem, so a data file that does not exist yet is none.
        const QList<QStringView> files{store::kClassListFile, store::kGradeBookFile};
        const auto access = write ? store::DataAccess::Write : store::DataAccess::Read;
        QCOMPARE(store::dataDirectoryProblem(dir, access, files),
                 expected.isEmpty() ? expected : expected.arg(QDir::toNativeSeparators(dir)));
        // The probe leaves nothing behind.
        if (setup == u"empty")
            QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // Root passes permission checks but cannot write to a read-only mount, so this refusal can be
    // tested without switching users.
    void readOnlyMount()
    {
        QTemporaryDir top;
        Tmpfs disk(top.filePath(u"copi"_s), 64);
        if (!disk.mounted())
            QSKIP("mounting a tmpfs is not permitted here");
        // Written before the remount, after which nothing can be created there.
        QVERIFY(writeBytes(disk.filePath(u"uhet.txt"_s), "x\r\n"));
        QVERIFY(disk.remountReadOnly());
        QCOMPARE(store::dataDirectoryProblem(disk.path(), store::DataAccess::Read), QString());
        const QString problem = store::dataDirectoryProblem(disk.path(), store::DataAccess::Write);
        // Only the start is compared; whatever follows the folder's line is left open.
        QVERIFY2(problem.startsWith(u"В папку данных нельзя записывать:\n%1\n"_s.arg(disk.path())),
                 qPrintable(problem));
    }

    // The folder as the package leaves it (group "users", set-group-ID),
    // checked by a member of the group and by another user.
    void otherUsers_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("member");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected"); // the text's start; "%1" the folder

        const QStringList none;
        const QString refused = u"В папку данных нельзя записывать:\n%1\n"_s;
        QTest::newRow("member writes") << 02775 << true << true << none << QString();
        // The test does not create uhet.txt; the group may write to the folder, so a member could
        // create it.
        QTest::newRow("member, a missing file") << 02775 << true << true << QStringList{"uhet.txt"} << QString();
        // spisok.txt is root's with mode 0644: the folder lets the member in, but the file itself
        // refuses the writing. The message names the file, not the folder.
        QTest::newRow("member, a file of root's") << 02775 << true << true << QStringList{"spisok.txt"}
                                                  << u"В файл данных нельзя записывать:\n%1/spisok.txt\n"_s;
        QTest::newRow("member, group-writable file") << 02775 << true << true << QStringList{"uhet1.txt"} << QString();
        // The lock file is checked whichever files the program names.
        QTest::newRow("member, a lock file of root's") << 02775 << true << true << QStringList{"+zapis.lock"}
                                                       << u"В файл данных нельзя записывать:\n%1/zapis.lock\n"_s;
        // The same lock file does not matter for reading, which expects no problem here.
        QTest::newRow("member reads, a lock file of root's")
            << 02775 << true << false << QStringList{"+zapis.lock"} << QString();
        // Mode 02775 leaves others r-x: this user is refused writing, and the next row shows that
        // reading still works.
        QTest::newRow("other user writes") << 02775 << false << true << none << refused;
        QTest::newRow("other user reads") << 02775 << false << false << none << QString();
        // Mode 02770 leaves others nothing, so even reading is refused, while the group keeps full
        // access in the row below.
        QTest::newRow("closed folder, other user reads")
            << 02770 << false << false << none << u"Нет доступа к папке данных:\n%1"_s;
        QTest::newRow("closed folder, member reads") << 02770 << true << false << none << QString();
    }
    void otherUsers()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows has no setpriv to act as other users; the folder's ACL decides there");
#else
        QFETCH(int, folderMode);
        QFETCH(bool, member);
        QFETCH(bool, write);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        if (!canSwitchUsers())
            QSKIP("needs root, setpriv and an executable other users can run");
        QTemporaryDir top;
        // QTemporaryDir makes its folder for the owner alone. Without this the child could not get
        // through to copi, and the rows would fail for the wrong reason.
        QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
        const QString dir = top.filePath(u"copi"_s);
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(writeBytes(dir + u"/spisok.txt"_s, "x\r\n"));
        // Set outright, so the mode does not depend on the umask the tests were started with.
        QVERIFY(::chmod(QFile::encodeName(dir + u"/spisok.txt"_s).constData(), 0644) == 0);
        QVERIFY(writeBytes(dir + u"/uhet1.txt"_s, "\r\n"));
        // The counterpart of spisok.txt: group "users" and mode 0664, so a member may write to it.
        QVERIFY(makeShared(dir + u"/uhet1.txt"_s, 0664));
        // "+name": the file is made root's, mode 0644, and not named to the check.
        const bool rootsLock = files.removeAll(u"+zapis.lock"_s) > 0;
        if (rootsLock) {
            QVERIFY(writeBytes(dir + u"/zapis.lock"_s, ""));
            QVERIFY(::chmod(QFile::encodeName(dir + u"/zapis.lock"_s).constData(), 0644) == 0);
        }
        // Comes after the files are made. With the set-group-ID bit already on, they would have
        // taken the folder's group.
        QVERIFY(makeShared(dir, mode_t(folderMode)));

        QStringList args{u"--child"_s, u"--check"_s, dir, write ? u"write"_s : u"read"_s};
        const ChildRun run = runAs(kMemberA, member, args + files);
        QVERIFY(run.ran);
        QCOMPARE(run.exitCode, 0);
        // Every string starts with an empty one, so the rows that expect no problem have to
        // compare the whole output.
        if (expected.isEmpty())
            QCOMPARE(run.output, QString());
        else
            QVERIFY2(run.output.startsWith(expected.arg(dir)), qPrintable(run.output));
        QVERIFY(!QFileInfo::exists(dir + u"/proverka"_s));
        // spisok.txt and uhet1.txt, plus zapis.lock where the row made it. A larger count means
        // the check left a file behind, for example an uhet.txt it was only asked about.
        QCOMPARE(QDir(dir).entryList(QDir::Files).size(), rootsLock ? 3 : 2);

        // A folder the user cannot enter hides whether its files exist:
        // reading one is refused, not an empty file (an empty school).
        const bool closed = folderMode == 02770 && !member;
        // spisok.txt holds "x\r\n", 3 bytes; uhet.txt was not created and reads as 0 bytes without
        // an error, as long as the folder can be entered.
        for (const auto &[name, size] : {std::pair{u"spisok.txt"_s, 3}, std::pair{u"uhet.txt"_s, 0}}) {
            const ChildRun read = runAs(kMemberA, member, {u"--child"_s, u"--read"_s, dir, name});
            // In the closed folder both names give the error, the existing file and the absent one
            // alike.
            if (closed)
                QVERIFY2(read.output.startsWith(u"error: Не удалось прочитать файл\n%1/%2\n"_s.arg(dir, name)),
                         qPrintable(read.output));
            else
                QCOMPARE(read.output, QStringLiteral("bytes: %1").arg(size));
        }
#endif
    }

    // Under the common umask 022 the files come out group-writable once
    // keepGroupWrite has run: the appended files, the copy that replaces
    // uhet1.txt (new and replaced) and the lock file, which stays.
    void createdFilesKeepGroupWrite()
    {
#ifdef Q_OS_WIN
        QSKIP("umask and group-write bits are POSIX; on Windows the ACL of basa\\copi decides");
#else
        UmaskScope scope(022);
        store::keepGroupWrite();
        // umask() tells the old mask only by setting a new one, so the value is taken here and put
        // back on the next line. 022 without the group's write bit leaves 02.
        const mode_t now = ::umask(022);
        ::umask(now);
        QCOMPARE(int(now), 02);

        QTemporaryDir top;
        const QString dir = top.filePath(u"copi"_s);
        QVERIFY(QDir().mkpath(dir));
        // Without root the folder keeps its own group; the modes are still checked below, and only
        // the group comparison is left out.
        const bool shared = ::geteuid() == 0 && makeShared(dir, 02775);
        const store::DataStore data(dir);
        // The store calls return an error or nothing, so "!" reads as success.
        QVERIFY(!data.appendLine(store::kClassListFile, u"|2011-2012;07"_s));
        QVERIFY(!data.appendLine(store::kGradeBookFile, u"2011-2012|А|Б|1\\0701"_s));
        QVERIFY(!data.copyFile(store::kGradeBookFile, store::kGradeBookCopyFile));
        // Makes the copy differ from uhet.txt. Only then does the byte comparison below prove that
        // the second copyFile really replaced it.
        QVERIFY(!data.appendLine(store::kGradeBookCopyFile, u""_s));
        QVERIFY(!data.copyFile(store::kGradeBookFile, store::kGradeBookCopyFile));
        {
            store::WriteLock lock(data);
            QVERIFY(!lock.acquire());
        }
        for (const QStringView name :
             {store::kClassListFile, store::kGradeBookFile, store::kGradeBookCopyFile, store::kWriteLockFile}) {
            const QString path = data.dataFilePath(name);
            // 0664 is 0666 with the umask 02 taken off; under 022 it would be 0644.
            QCOMPARE(modeOf(path), mode_t(0664));
            // The set-group-ID bit of the folder hands group "users" to what is created in it.
            if (shared)
                QCOMPARE(groupOf(path), gid_t(kUsersGid));
        }
        QCOMPARE(fileBytes(data.dataFilePath(store::kGradeBookCopyFile)),
                 fileBytes(data.dataFilePath(store::kGradeBookFile)));
        // The three data files and the lock file, hidden ones counted too, so a temporary file
        // left by copying would show.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 4);
#endif
    }

    // Two members of the group record in turn, each locking the other's
    // zapis.lock, appending to the other's files and replacing the other's
    // uhet1.txt. Without keepGroupWrite the second one is refused: the first
    // one's files are not group-writable, the lock file first of all.
    void sharedByGroup_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("group write kept") << true;
        QTest::newRow("umask 022 as it is") << false;
    }
    void sharedByGroup()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows has no setpriv to act as other users; the folder's ACL decides there");
#else
        QFETCH(bool, keep);
        if (!canSwitchUsers())
            QSKIP("needs root, setpriv and an executable other users can run");
        // The children inherit this umask through setpriv, so "plain" runs under 022 whatever the
        // test itself was started with.
        UmaskScope scope(022);
        QTemporaryDir top;
        QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
        const QString dir = top.filePath(u"copi"_s);
        QVERIFY(QDir().mkpath(dir));
        // Each child's primary group is its own number; the set-group-ID bit is what gives its new
        // files the group both members share.
        QVERIFY(makeShared(dir, 02775));
        const QString how = keep ? u"keep"_s : u"plain"_s;

        const ChildRun first = runAs(kMemberA, true, {u"--child"_s, u"--record"_s, dir, how, u"первая"_s});
        QVERIFY(first.ran);
        // Holds in both rows: the first member creates the files itself, so its own rights are
        // enough even under 022.
        QCOMPARE(first.output, QString());
        const ChildRun second = runAs(kMemberB, true, {u"--child"_s, u"--record"_s, dir, how, u"вторая"_s});
        QVERIFY(second.ran);
        const store::DataStore data(dir);
        if (!keep) {
            // In the "plain" row zapis.lock comes out as 0644 and belongs to member A. Member B
            // fails at acquire(), before any append, which is why the message names the lock file.
            QCOMPARE(second.exitCode, 1);
            QVERIFY2(second.output.startsWith(u"Не удалось записать файл\n%1"_s.arg(data.dataFilePath(u"zapis.lock"))),
                     qPrintable(second.output));
            return;
        }
        QCOMPARE(second.output, QString());
        QCOMPARE(second.exitCode, 0);
        // The data files hold cp1251 text with CR LF line ends, so the expected bytes are encoded
        // the same way.
        const QByteArray both = *cp1251::encode(u"первая\r\nвторая\r\n");
        QCOMPARE(fileBytes(data.dataFilePath(store::kClassListFile)), both);
        QCOMPARE(fileBytes(data.dataFilePath(store::kGradeBookFile)), both);
        // The copy has both lines only if member B could replace the one member A had made.
        QCOMPARE(fileBytes(data.dataFilePath(store::kGradeBookCopyFile)), both);
        for (const QStringView name :
             {store::kClassListFile, store::kGradeBookFile, store::kGradeBookCopyFile, store::kWriteLockFile}) {
            QCOMPARE(modeOf(data.dataFilePath(name)), mode_t(0664));
            QCOMPARE(groupOf(data.dataFilePath(name)), gid_t(kUsersGid));
        }
#endif
    }

    // A data folder on a network file system: roster and gradebook are told
    // once, at start-up, and go on; monitor, which only reads, is not told.
    // Where the folder cannot be used, that problem alone is told.
    void networkFolder()
    {
        QTemporaryDir top;
        const QString local = top.filePath(u"server"_s);
        QVERIFY(QDir().mkpath(local + u"/basa/copi"_s));
        // Shows the tree of `local` a second time below "mounted", so one folder can be checked by
        // a local path and by a network one.
        FuseMount fuse(local, top.filePath(u"mounted"_s));
        if (!fuse.mounted())
            QSKIP("needs bindfs and /dev/fuse (Debian: bindfs, fuse3) and the right to mount");
        const QString dir = top.filePath(u"mounted/basa/copi"_s);
        QVERIFY(store::isOnNetworkFileSystem(dir));
        QVERIFY(!store::isOnNetworkFileSystem(local));
        QCOMPARE(store::networkFolderWarning(local + u"/basa/copi"_s), QString());
        const QString warning = u"Папка данных находится на сетевом диске:\n%1\nЗаписывать в неё одновременно с "
                                u"нескольких компьютеров безопасно, только если файловый сервер соблюдает блокировки "
                                u"файлов. Если вы не уверены в этом, записывайте списки и ведомости с одного "
                                u"компьютера."_s.arg(dir);
        QCOMPARE(store::networkFolderWarning(dir), warning);

        MessageBoxCatcher boxes;
        QWidget window;
        window.show();
        // True although a warning is due: the network folder is told but does not stop the
        // program.
        QVERIFY(common::checkDataDirectory(&window, store::DataStore(dir), store::DataAccess::Write,
                                           {store::kGradeBookFile, store::kGradeBookCopyFile}));
        QTRY_VERIFY(!boxes.seen().isEmpty());
        // Leaves time for a second box, so the comparison below also fails when the warning is
        // told twice.
        QTest::qWait(50);
        QCOMPARE(boxes.take(), QStringList{warning});
        // No box is expected from this call. One would turn up in the take() below, which allows
        // nothing but the missing folder's message.
        QVERIFY(common::checkDataDirectory(&window, store::DataStore(dir), store::DataAccess::Read));
        const QString missing = dir + u"/gone"_s;
        // This path lies on the mount as well, yet the result is false and the network warning is
        // not added.
        QVERIFY(!common::checkDataDirectory(&window, store::DataStore(missing), store::DataAccess::Write));
        QTRY_VERIFY(!boxes.seen().isEmpty());
        QTest::qWait(50);
        QCOMPARE(boxes.take(), QStringList{u"Папка данных не найдена:\n%1"_s.arg(missing)});
        QVERIFY(boxes.oddBoxes().isEmpty());

        // The lock holds there as on a local disk.
        const store::DataStore data(dir);
        store::WriteLock first(data);
        QVERIFY(!first.acquire(0));
        // `first` is still held, so the second lock on the same folder has to be told Busy.
        store::WriteLock second(data);
        QCOMPARE(second.acquire(0)->kind, store::StoreError::Kind::Busy);
        QVERIFY(!data.appendLine(store::kGradeBookFile, u"x"));
    }

    // The box comes once the window's event loop runs and names the folder.
    void warningOverTheWindow()
    {
        QTemporaryDir top;
        const QString missing = top.filePath(u"basa/copi"_s);
        MessageBoxCatcher boxes;
        QWidget window;
        window.show();
        QVERIFY(!common::checkDataDirectory(&window, store::DataStore(missing), store::DataAccess::Read));
        // The check has already given its answer, but the box waits for the event loop, which
        // QTRY_VERIFY then runs.
        QCOMPARE(boxes.seen(), QStringList());
        QTRY_VERIFY(!boxes.seen().isEmpty());
        QCOMPARE(boxes.take(), QStringList{u"Папка данных не найдена:\n%1"_s.arg(QDir::toNativeSeparators(missing))});
        QVERIFY(boxes.oddBoxes().isEmpty());

        // The folder exists and the class list does not; neither calls for a box, and 50 ms of
        // event loop have to pass without one.
        QVERIFY(common::checkDataDirectory(&window, store::DataStore(top.path()), store::DataAccess::Write,
                                           {store::kClassListFile}));
        QTest::qWait(50);
        QCOMPARE(boxes.take(), QStringList());
    }
};

int main(int argc, char *argv[])
{
    // Decided before QApplication is made, so a child running as another user needs no display.
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0) {
        QStringList args;
        // Starts at 1, which puts "--child" at index 0 as childMain counts. The local encoding
        // matches the one QProcess used for the arguments, so Cyrillic lines arrive whole.
        for (int i = 1; i < argc; ++i)
            args.append(QString::fromLocal8Bit(argv[i]));
        return childMain(args);
    }
    QApplication app(argc, argv);
    TestDataDirCheck test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_datadircheck.moc"
