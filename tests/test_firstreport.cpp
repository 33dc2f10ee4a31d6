// The first report the READMEs offer a new user: their selection, typed into
// monitor's window on the shipped sample, gives the whole class.
#include "common/appsetup.h"
#include "monitor/monitorwindow.h"
#include "store/codepage1251.h"
#include "store/folderstore.h"
#include "store/records.h"
#include "tests/support/messageboxes.h"
#include "tests/support/monitordriver.h"
#include "tests/support/testfiles.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The path comes from a build-time macro, so finding the READMEs and the sample doesn't depend on
// the folder the test is started in.
const QString kTop = QStringLiteral(SCHOOL_SOURCE_DIR);

// The row of values under the first table whose header begins "| Уч. год |".
QStringList selectionTable(const QString &path)
{
    // An unreadable file and a file without such a table both give an empty list, which the size
    // check in readmeSelectionOnTheSample turns into a failure.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Stopping two lines short of the end keeps the read of line i + 2 in range: line i is the
    // header, i + 1 the Markdown rule and i + 2 the values.
    for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
        if (!lines.at(i).startsWith(u"| Уч. год |"))
            continue;
        // The outer bars leave an empty piece at each end. A row of eight values splits into ten
        // pieces, and mid(1, 8) keeps the eight.
        QStringList cells = lines.at(i + 2).split(u'|');
        cells = cells.mid(1, cells.size() - 2);
        for (QString &cell : cells)
            cell = cell.trimmed();
        return cells;
    }
    return {};
}

} // namespace

class TestFirstReport final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { common::setupApplication(*qApp); }

    void readmeSelectionOnTheSample()
    {
        // The size is checked first because selection.at(0) to at(7) are read below; a failed
        // check leaves the slot before then.
        const QStringList selection = selectionTable(kTop + u"/README.md"_s);
        QCOMPARE(selection.size(), 8);
        QCOMPARE(selectionTable(kTop + u"/sample/README.md"_s), selection);

        // The window works on copies, so whatever it writes stays out of the shipped sample. Being
        // declared before the window, the folder is also removed after it.
        QTemporaryDir dir;
        for (const QString &name : {u"spisok.txt"_s, u"uhet.txt"_s})
            QVERIFY(QFile::copy(kTop + u"/sample/"_s + name, dir.filePath(name)));
        monitor::MonitorWindow window{std::make_shared<store::FolderStore>(dir.path())};
        window.loadStartupLists();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        MessageBoxCatcher boxes;
        MonitorDriver user(&window);
        user.setText("Combo6", selection.at(0));
        user.setText("Combo8", selection.at(1));
        user.setText("Combo7", selection.at(2));
        user.pickClass(selection.at(3));
        user.setText("Combo2", selection.at(4));
        user.setText("Combo3", selection.at(5));
        user.setText("Combo4", selection.at(6));
        user.setText("Combo5", selection.at(7));
        user.click("Command1");
        QCOMPARE(boxes.seen(), QStringList());

        const auto &shown = window.shownReport();
        QVERIFY(shown);
        // The expected names are read straight from the copied file, not from the window, so the
        // report is held against its source.
        const QByteArray lists = fileBytes(dir.filePath(u"spisok.txt"_s));
        const auto body = store::findClassListBody(lists, selection.at(0), store::classCode(selection.at(3)));
        QVERIFY(body);
        const QStringList pupils = store::classListNames(*body);
        QCOMPARE(shown->rows.size(), pupils.size());
        const auto &report = std::get<monitor::ClassReport>(window.madeReport()->value);
        for (qsizetype i = 0; i < pupils.size(); ++i) {
            const monitor::ClassPupilRow &row = report.pupils.at(i);
            QCOMPARE(row.name, pupils.at(i));
            QVERIFY2(row.grade.status == monitor::GradeStatus::Graded, qPrintable(row.name));
        }
    }
};

QTEST_MAIN(TestFirstReport)
#include "test_firstreport.moc"
