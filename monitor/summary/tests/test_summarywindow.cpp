#include "monitor/summary/planwindow.h"
#include "monitor/summary/summarywindow.h"
#include "store/folderstore.h"
#include "tests/support/messageboxes.h"
#include "tests/support/summaryschool.h"
#include "tests/support/uifaces.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace monitor::summary;

namespace {

QList<QStringList> tableTexts(const QTableWidget *table)
{
    QList<QStringList> rows;
    QStringList header;
    for (int c = 0; c < table->columnCount(); ++c)
        header.append(table->horizontalHeaderItem(c)->text().replace('\n', ' '));
    rows.append(header);
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row.append(table->item(r, c) ? table->item(r, c)->text() : QString());
        rows.append(row);
    }
    return rows;
}

QList<QStringList> clipboardRows()
{
    QList<QStringList> rows;
    for (const QString &line : QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts))
        rows.append(line.split('\t'));
    return rows;
}

} // namespace

class TestSummaryWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Its controls in the suite's family, not in the platform's.
    void controlsInTheSuitesFamily()
    {
        QTemporaryDir dir;
        const QStringList families = controlFamilies(
            [&] { return std::make_unique<SummaryWindow>(std::make_shared<store::FolderStore>(dir.path())); });
        QCOMPARE(families, QStringList{kSansSerifFamily});
    }

    // The year and period picked through the controls; the table shown and
    // the one copied agree cell by cell, numbers with a decimal comma.
    void countsAndCopies()
    {
        QTemporaryDir dir;
        const summaryschool::School school;
        QVERIFY(school.write(dir.path()));
        SummaryWindow window(std::make_shared<store::FolderStore>(dir.path()));
        window.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto *year = window.findChild<QComboBox *>("SummaryYear");
        auto *period = window.findChild<QComboBox *>("SummaryPeriod");
        QCOMPARE(year->currentText(), "2011-2012");
        QCOMPARE(period->count(), 4);
        period->setCurrentIndex(1);
        QCOMPARE(period->currentText(), "2 четверть (1 полугодие)");

        auto *classes = window.findChild<QTableWidget *>("SummaryClasses");
        const QList<QStringList> shown = tableTexts(classes);
        QCOMPARE(
            shown[3],
            (QStringList{"7", "5", "5", "1", "1", "0", "0", "0", "1", "1", "2", "0", "40", "40", "61", "4,3", "12"}));
        QCOMPARE(shown[4],
                 (QStringList{"8", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "—", "—", "—", "—", "0"}));
        QCOMPARE(shown.last().first(), "Всего");

        classes->setFocus();
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
        const QList<QStringList> copied = clipboardRows();
        QCOMPARE(copied.size(), shown.size());
        for (qsizetype r = 0; r < shown.size(); ++r)
            QCOMPARE(copied[r], shown[r]);

        // The tab shown is the one copied.
        auto *tabs = window.findChild<QTabWidget *>("SummaryTabs");
        tabs->setCurrentIndex(int(Tab::Checks));
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboardRows().value(1).value(0),
                 "Ведомость записана повторно, учтена первая: 2011-2012|Учитель А|Математика|2\\07");

        // Classes 10 and 11 by half-years at P = 3.
        period->setCurrentIndex(2);
        QCOMPARE(tableTexts(classes)[6].mid(0, 2), (QStringList{"10", "по полугодиям"}));
    }

    // The plan window fills its table from the plan and the sheets, saves
    // what is typed, and keeps it when the save is refused.
    void planWindow()
    {
        QTemporaryDir dir;
        const summaryschool::School school;
        QVERIFY(school.write(dir.path()));
        const auto folder = std::make_shared<store::FolderStore>(dir.path());
        MessageBoxCatcher boxes;

        PlanWindow window(folder, "2011-2012");
        QVERIFY(window.load());
        auto *table = window.findChild<QTableWidget *>("PlanTable");
        QStringList subjects;
        for (int r = 0; r < table->rowCount(); ++r)
            subjects.append(table->item(r, 0)->text());
        QCOMPARE(subjects, (QStringList{"История", "Математика", "Русский язык", "Физика", ""}));
        QCOMPARE(table->item(1, 3)->text(), "3"); // Математика, 7 класс

        table->item(0, 3)->setText("2"); // История, 7 класс
        QVERIFY(window.isModified());
        std::optional<store::WriteLock> lock(std::in_place, folder->files());
        QCOMPARE(lock->acquire(), std::nullopt);
        window.findChild<QPushButton *>("PlanSave")->click();
        QCOMPARE(boxes.take().size(), 1);
        QCOMPARE(table->item(0, 3)->text(), "2");
        QVERIFY(window.isModified());
        QCOMPARE(fileBytes(dir.filePath("plan.txt")), school.planText);

        lock.reset();
        window.findChild<QPushButton *>("PlanSave")->click();
        QCOMPARE(boxes.take(), QStringList());
        QVERIFY(!window.isModified());
        QCOMPARE(store::readPlan(fileBytes(dir.filePath("plan.txt"))).hours(u"2011-2012", 7, u"История"), 2);
        // The year's malformed line goes with the year's old lines, into the journal.
        QVERIFY(!fileBytes(dir.filePath("plan.txt")).contains(cp(u"Химия")));
        QVERIFY(fileBytes(dir.filePath("zhurnal.txt")).contains(cp(u"2011-2012|07|Химия|9|")));
    }

    // Closing with hours typed and not saved asks first; "Нет" keeps the window.
    void closeAsks()
    {
        QTemporaryDir dir;
        const summaryschool::School school;
        QVERIFY(school.write(dir.path()));
        MessageBoxCatcher boxes;
        boxes.answer(QMessageBox::No);
        PlanWindow window(std::make_shared<store::FolderStore>(dir.path()), "2011-2012");
        QVERIFY(window.load());
        window.show();
        window.findChild<QPushButton *>("PlanClose")->click();
        QCOMPARE(boxes.takeQuestions(), QStringList());
        QVERIFY(!window.isVisible());

        window.show();
        window.findChild<QTableWidget *>("PlanTable")->item(0, 1)->setText("1");
        window.findChild<QPushButton *>("PlanClose")->click();
        QCOMPARE(boxes.takeQuestions(), QStringList{"Закрыть без сохранения? Введённые часы будут потеряны."});
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(TestSummaryWindow)
#include "test_summarywindow.moc"
