// The windows on a real X server under a real window manager, as the X
// server and the window manager report them: run through underwm.sh.
#include "common/appsetup.h"
#include "gradebook/gradebookwindow.h"
#include "monitor/chart/chartwindow.h"
#include "monitor/monitorwindow.h"
#include "roster/rosterwindow.h"
#include "store/folderstore.h"
#include "tests/support/monitordriver.h"
#include "tests/support/programwindow.h"
#include "tests/support/testfiles.h"
#include "tests/support/workedschool.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The first argument is the program and the rest are its own. A tool that cannot be started gives
// empty text, which the readers below turn into an empty list or zeros.
QString runX(const QStringList &arguments)
{
    QProcess tool;
    tool.start(arguments.first(), arguments.mid(1));
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The numbers after "name =" in xprop's answer.
QList<int> cardinals(const QString &xprop)
{
    QList<int> numbers;
    // For a property that is not set xprop answers without an equals sign, and the list stays
    // empty. An answer ending in "= 1, 1, 24, 5" gives 1, 1, 24 and 5.
    const qsizetype equals = xprop.indexOf(u'=');
    if (equals < 0)
        return numbers;
    for (const QString &piece : xprop.mid(equals + 1).split(u',', Qt::SkipEmptyParts))
        numbers.append(piece.trimmed().toInt());
    return numbers;
}

int xwininfoValue(const QString &answer, const QString &field)
{
    // The minus sign is allowed because a window can lie partly left of or above the screen. Case
    // matters: "Width" must not match the "Border width" line. A field that is not found gives 0.
    const QRegularExpression pattern(QRegularExpression::escape(field) + u":\\s+(-?\\d+)"_s);
    return pattern.match(answer).captured(1).toInt();
}

// The window with the frame the window manager draws around it; nothing
// until the window manager has reported the frame.
std::optional<QRect> outerRect(const QWidget &window)
{
    const QString id = QStringLiteral("0x%1").arg(window.winId(), 0, 16);
    const QList<int> frame = cardinals(runX({u"xprop"_s, u"-id"_s, id, u"_NET_FRAME_EXTENTS"_s}));
    if (frame.size() != 4)
        return std::nullopt;
    const QString info = runX({u"xwininfo"_s, u"-id"_s, id});
    const QRect client(xwininfoValue(info, u"Absolute upper-left X"_s), xwininfoValue(info, u"Absolute upper-left Y"_s),
                       xwininfoValue(info, u"Width"_s), xwininfoValue(info, u"Height"_s));
    // _NET_FRAME_EXTENTS lists left, right, top, bottom, but QMargins takes left, top, right,
    // bottom, hence 0, 2, 1, 3. A client of 600x400 at 100,120 with extents 1, 1, 24, 5 gives
    // 602x429 at 99,96.
    return client.marginsAdded(QMargins(frame.at(0), frame.at(2), frame.at(1), frame.at(3)));
}

QRect workArea()
{
    // The property holds four numbers per desktop, and the first four are those of the first.
    // Without them the result is an invalid rectangle, which initTestCase() checks for.
    const QList<int> area = cardinals(runX({u"xprop"_s, u"-root"_s, u"_NET_WORKAREA"_s}));
    return area.size() >= 4 ? QRect(area.at(0), area.at(1), area.at(2), area.at(3)) : QRect();
}

void saveScreen(const QString &name)
{
    // Window 0 stands for the whole screen, so the picture shows the frames too. It goes to the
    // directory the test is run in.
    QApplication::primaryScreen()->grabWindow(0).save(QDir::current().filePath(name));
}

} // namespace

// Sizes and places are read back through xprop and xwininfo instead of from Qt, so the tests see
// what the window manager really did with the windows.
class TestWindowManager final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip here skips the test functions as well. The platform comes first, because the
        // window ids are X ids on xcb alone.
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X server with a window manager: run through tests/desktop/underwm.sh");
        QVERIFY2(workArea().isValid(), "no window manager names a work area");
        common::setupApplication(*qApp);
    }

    // The window with its frame keeps the outer size of the program's window.
    void outerSize_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QSize>("outer");
        QTest::newRow("roster") << "roster" << QSize(783, 664);
        QTest::newRow("gradebook") << "gradebook" << QSize(834, 704);
        QTest::newRow("monitor") << "monitor" << QSize(1109, 784);
    }

    void outerSize()
    {
        QFETCH(QString, program);
        QFETCH(QSize, outer);
        QTemporaryDir dir;
        const auto window = programWindow(program, std::make_shared<store::FolderStore>(dir.path()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        std::optional<QRect> framed;
        // The frame is reported some time after the window is exposed, so the question is put
        // again until there is an answer.
        QTRY_VERIFY_WITH_TIMEOUT((framed = outerRect(*window)).has_value(), 5000);
        QVERIFY2(framed->size() != window->size(), "the window manager drew no frame");
        // The size can still change once the frame is known, so it is asked for afresh at each
        // try. An empty rectangle stands in for a missing answer and cannot match.
        QTRY_COMPARE_WITH_TIMEOUT(outerRect(*window).value_or(QRect()).size(), outer, 5000);
        QVERIFY(workArea().contains(*outerRect(*window)));
        saveScreen(u"wm-"_s + program + u".png"_s);
    }

    // Monitor's frame at x, then the chart opened from the grid's menu.
    void chartBeside_data()
    {
        QTest::addColumn<int>("mainLeft");
        QTest::addColumn<QString>("side");
        // Reckoned for an area 1920 across and a main frame of 1109: at 0 there are 811 pixels
        // free on the right, at 811 the same 811 on the left, and at 405 there are 405 on the left
        // and 406 on the right, too few for the chart.
        QTest::newRow("room on the right") << 0 << "right";
        QTest::newRow("room on the left only") << 811 << "left";
        QTest::newRow("no room on a side") << 405 << "corner";
    }

    void chartBeside()
    {
        QFETCH(int, mainLeft);
        QFETCH(QString, side);
        const QRect area = workArea();
        QVERIFY2(area.width() >= 1920, "run on a screen of 1920 or more across");

        QTemporaryDir dir;
        // Both files must be in the folder before loadStartupLists() reads from the store.
        QVERIFY(writeText(dir.filePath(u"spisok.txt"_s), workedschool::classLists()));
        QVERIFY(writeText(dir.filePath(u"uhet.txt"_s), workedschool::gradeBook()));
        monitor::MonitorWindow window{std::make_shared<store::FolderStore>(dir.path())};
        window.loadStartupLists();
        window.move(area.left() + mainLeft, area.top());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The frame has to be there at its full size before its place is read, as the chart's
        // expected place is worked out from this rectangle.
        QTRY_COMPARE_WITH_TIMEOUT(outerRect(window).value_or(QRect()).size(), QSize(1109, 784), 5000);
        const QRect main = *outerRect(window);
        QCOMPARE(main.left(), area.left() + mainLeft);

        MonitorDriver user(&window);
        user.chooseYear(u"2010-2011"_s); // the worked school opens on 2011-2012
        user.setText("Combo8", u"Петрова"_s);
        user.setText("Combo7", u"Алгебра"_s);
        user.pickClass(u"7"_s);
        user.setText("Combo3", u"2"_s);
        user.click("Command1");
        // The chart is opened from a report, so the choices above must have produced one before
        // the action is triggered.
        QVERIFY(window.shownReport());
        window.findChild<QAction *>(u"ShowChart"_s)->trigger();
        auto *chart = window.findChild<monitor::chart::ChartWindow *>(u"ChartWindow"_s);
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        // Placed with the main window's frame first, then again with its own
        // (openbox draws a grip under a window that can be resized).
        QTRY_VERIFY_WITH_TIMEOUT(area.contains(outerRect(*chart).value_or(QRect())), 5000);
        const QRect placed = *outerRect(*chart);
        saveScreen(u"wm-chart-"_s + side + u".png"_s);
        QVERIFY(placed.width() >= chart->minimumSizeHint().width());
        if (side == u"right") {
            // QRect::right() is the last column inside, left + width - 1. A main frame at 0 ends
            // in column 1108 and the chart starts at 1109, with no gap and no overlap.
            QCOMPARE(placed.left(), main.right() + 1);
            QCOMPARE(placed.top(), main.top());
        } else if (side == u"left") {
            QCOMPARE(placed.right(), main.left() - 1);
            QCOMPARE(placed.top(), main.top());
        } else {
            // In the corner of the area that covers the least of the main window.
            QCOMPARE(placed.bottom(), area.bottom());
            // Either bottom corner will do, as which one covers less depends on the widths.
            QVERIFY(placed.left() == area.left() || placed.right() == area.right());
        }
        // In the corner the chart may overlap the main window, so this holds for the two sides
        // alone.
        if (side != u"corner")
            QVERIFY(!placed.intersects(main));
    }
};

QTEST_MAIN(TestWindowManager)
#include "test_windowmanager.moc"
