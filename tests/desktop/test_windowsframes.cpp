// Monitor's chart in Windows' own frames: under Wine on the windows platform,
// on an X server of its own (see tests/desktop/CMakeLists.txt). Windows
// reports the frames, so Qt's frame geometries are the outer rectangles.
#include "common/appsetup.h"
#include "monitor/chart/chartwindow.h"
#include "monitor/monitorwindow.h"
#include "store/folderstore.h"
#include "tests/support/monitordriver.h"
#include "tests/support/testfiles.h"
#include "tests/support/workedschool.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

// The window as Windows draws it: under Wine its resize borders show.
QRect drawnRect(const QWidget &window)
{
    RECT rect;
    GetWindowRect(HWND(window.winId()), &rect);
    const qreal ratio = window.devicePixelRatioF();
    return QRect(QPoint(qRound(rect.left / ratio), qRound(rect.top / ratio)),
                 QPoint(qRound(rect.right / ratio) - 1, qRound(rect.bottom / ratio) - 1));
}

} // namespace

class TestWindowsFrames final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"windows")
            QSKIP("needs the windows platform: run under Wine on an X server");
        common::setupApplication(*qApp);
    }

    // The chart beside the main window where a side has room, else in the
    // corner of the area that covers the least of it; always within the area.
    void chartWithinArea_data()
    {
        QTest::addColumn<int>("mainLeft");
        QTest::addColumn<bool>("beside");
        QTest::newRow("at the left edge") << 0 << false;
        QTest::newRow("at the right edge") << -1 << false;
        QTest::newRow("where Windows puts it") << -2 << false;
    }

    void chartWithinArea()
    {
        QFETCH(int, mainLeft);
        QFETCH(bool, beside);
        QTemporaryDir dir;
        QVERIFY(writeText(dir.filePath(u"spisok.txt"_s), workedschool::classLists()));
        QVERIFY(writeText(dir.filePath(u"uhet.txt"_s), workedschool::gradeBook()));
        monitor::MonitorWindow window{std::make_shared<store::FolderStore>(dir.path())};
        window.loadStartupLists();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = window.screen()->availableGeometry();
        // move() places the frame Qt reports, within the one drawn.
        const QRect outer = drawnRect(window);
        const QPoint inset = window.frameGeometry().topLeft() - outer.topLeft();
        if (mainLeft != -2)
            window.move(QPoint(mainLeft < 0 ? area.right() - outer.width() + 1 : area.left() + mainLeft, area.top())
                        + inset);
        QTRY_VERIFY(area.contains(drawnRect(window)));

        MonitorDriver user(&window);
        user.chooseYear(u"2010-2011"_s); // the worked school opens on 2011-2012
        user.setText("Combo8", u"Петрова"_s);
        user.setText("Combo7", u"Алгебра"_s);
        user.pickClass(u"7"_s);
        user.setText("Combo3", u"2"_s);
        user.click("Command1");
        QVERIFY(window.shownReport());
        window.findChild<QAction *>(u"ShowChart"_s)->trigger();
        auto *chart = window.findChild<monitor::chart::ChartWindow *>(u"ChartWindow"_s);
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        // Placed with the main window's frame first, then again with its own.
        const QRect main = drawnRect(window);
        QTRY_VERIFY(area.contains(drawnRect(*chart)));
        const QRect placed = drawnRect(*chart);
        const QByteArray shown = QStringLiteral("chart %1,%2 %3x%4, main %5,%6 %7x%8")
                                     .arg(placed.x())
                                     .arg(placed.y())
                                     .arg(placed.width())
                                     .arg(placed.height())
                                     .arg(main.x())
                                     .arg(main.y())
                                     .arg(main.width())
                                     .arg(main.height())
                                     .toUtf8();
        QVERIFY2(placed.width() >= chart->minimumSizeHint().width(), shown.constData());
        QCOMPARE(placed.intersects(main), !beside);
        if (!beside) {
            QVERIFY2(placed.bottom() == area.bottom(), shown.constData());
            QVERIFY2(placed.left() == area.left() || placed.right() == area.right(), shown.constData());
        }
    }
};

QTEST_MAIN(TestWindowsFrames)
#include "test_windowsframes.moc"
