#include "roster/newyearwindow.h"
#include "roster/rosterwindow.h"

#include "common/appsetup.h"
#include "store/folderstore.h"
#include "tests/support/messageboxes.h"
#include "tests/support/testfiles.h"
#include "tests/support/typing.h"
#include "tests/support/uifaces.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QDate kSchoolDay(2012, 10, 3);

QByteArray lists(const QString &text)
{
    return cp(text);
}

// Clicks the tick of a pupil in a class's table.
void clickTick(QTableWidget *table, int row, int column)
{
    table->scrollToItem(table->item(row, column));
    const QRect cell = table->visualItemRect(table->item(row, column));
    // The check box stands at the cell's left, centred in its height.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
}

} // namespace

class TestNewYearWindow final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { common::setupApplication(*qApp); }
    void cleanup() { QCOMPARE(m_warnings.oddBoxes(), QStringList()); }

    // Its controls in the suite's family, not in the platform's.
    void controlsInTheSuitesFamily()
    {
        QTemporaryDir dir;
        const QStringList families = controlFamilies(
            [&] { return std::make_unique<roster::NewYearWindow>(std::make_shared<store::FolderStore>(dir.path())); });
        QCOMPARE(families, QStringList{kSansSerifFamily});
    }

    // The administrator's way: Command4, ticks, newcomers, Записать.
    void carriesTheYearThroughTheWindow()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"spisok.txt"_s);
        const QByteArray before = lists(u"|2012-2013;0801Орлова Анна,0802Белов Илья,0803Зайцев Олег,|\r\n"
                                        u"|2012-2013;0901Котов Лев,0902Ким Ян,|\r\n"
                                        u"|2012-2013;1101Лебедев Иван,|\r\n"_s);
        QVERIFY(writeBytes(file, before));
        roster::RosterWindow roster(std::make_shared<store::FolderStore>(dir.path()), kSchoolDay);
        roster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&roster));
        QTest::mouseClick(roster.findChild<QPushButton *>(u"Command4"_s), Qt::LeftButton);
        auto *window = roster.findChild<roster::NewYearWindow *>(u"NewYearWindow"_s);
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->findChild<QComboBox *>(u"NewYearFrom"_s)->currentText(), u"2012-2013"_s);

        auto *eight = window->findChild<QTableWidget *>(u"NewYearClass8"_s);
        auto *nine = window->findChild<QTableWidget *>(u"NewYearClass9"_s);
        auto *eleven = window->findChild<QTableWidget *>(u"NewYearClass11"_s);
        QVERIFY(eight && nine && eleven);
        QCOMPARE(nine->columnCount(), 2);
        QCOMPARE(nine->item(0, 1)->checkState(), Qt::Unchecked);
        QCOMPARE(eleven->item(0, 1)->text(), u"выпуск"_s);

        auto *pages = window->findChild<QTabWidget *>(u"NewYearPages"_s);
        pages->setCurrentWidget(eight);
        clickTick(eight, 0, 1); // Орлова leaves
        clickTick(eight, 1, 2); // Белов stays in 8: his move tick goes
        QCOMPARE(eight->item(1, 1)->checkState(), Qt::Unchecked);
        pages->setCurrentWidget(nine);
        clickTick(nine, 1, 1); // Ким goes on to 10
        pages->setCurrentIndex(pages->count() - 1);
        auto *five = window->findChild<QPlainTextEdit *>(u"NewYearNewcomers5"_s);
        QTest::mouseClick(five->viewport(), Qt::LeftButton);
        typeText(five, u"Новикова Алёна\nАбрамов Юрий"_s);

        QTest::mouseClick(window->findChild<QPushButton *>(u"NewYearSave"_s), Qt::LeftButton);
        QCOMPARE(m_warnings.take(),
                 QStringList{u"Записаны списки 4 классов 2013-2014 учебного года: переходят 2 из 6 учащихся; "
                             u"остаются в классе: 1; новых учащихся: 2.\nКлассы: 5, 8, 9, 10."_s});
        QCOMPARE(fileBytes(file),
                 before
                     + lists(u"|2013-2014;0501Новикова Алёна,0502Абрамов Юрий,|\r\n"
                             u"|2013-2014;0801Белов Илья,|\r\n"
                             u"|2013-2014;0901Зайцев Олег,|\r\n"
                             u"|2013-2014;1001Ким Ян,|\r\n"_s));
        QCOMPARE(five->toPlainText(), QString());
    }

private:
    MessageBoxCatcher m_warnings;
};

QTEST_MAIN(TestNewYearWindow)
#include "test_newyearwindow.moc"
