// Developer tool: renders a window of the suite to a PNG, to look at it.
// windowshot [monitor|summary|plan|gradebook|roster|newyear] <data directory> <out.png>
#include "common/appsetup.h"
#include "gradebook/gradebookwindow.h"
#include "monitor/monitorwindow.h"
#include "monitor/summary/planwindow.h"
#include "roster/newyearwindow.h"
#include "roster/rosterwindow.h"
#include "store/folderstore.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <memory>

// Returns 2 for a wrong number of arguments or an unknown window name; otherwise the event loop
// runs until the picture has been taken.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    common::setupApplication(app);
    QStringList args = app.arguments().mid(1);
    // With three arguments the first names the window and is removed, leaving the folder and the
    // picture in places 0 and 1 either way.
    const QString program = args.size() == 3 ? args.takeFirst() : QStringLiteral("monitor");
    if (args.size() != 2)
        return 2;
    const auto data = std::make_shared<const store::FolderStore>(args.at(0));
    // Declared after app, so the window is destroyed before the application object that widgets
    // depend on.
    std::unique_ptr<QWidget> window;
    if (program == u"gradebook") {
        window = std::make_unique<gradebook::GradebookWindow>(data);
    } else if (program == u"roster") {
        window = std::make_unique<roster::RosterWindow>(data);
    } else if (program == u"newyear") {
        window = std::make_unique<roster::NewYearWindow>(data);
    } else if (program == u"summary") {
        // Reached as a user would, through the main window's button. This branch runs its own
        // event loop so that monitor, a local that owns the summary as its child, stays alive
        // until the picture is saved.
        auto monitor = std::make_unique<monitor::MonitorWindow>(data);
        monitor->loadStartupLists();
        monitor->show();
        // Finds widgets by object name, so renaming them in the window code breaks this tool
        // without a compile error.
        monitor->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
        QWidget *summary = monitor->findChild<QWidget *>(QStringLiteral("SummaryWindow"));
        // SUMMARY_TAB picks the tab shown, 0 to 5.
        if (auto *tabs = summary->findChild<QTabWidget *>(QStringLiteral("SummaryTabs")))
            tabs->setCurrentIndex(qEnvironmentVariableIntValue("SUMMARY_TAB"));
        // The delay gives the event loop time to lay out and paint the window before it is
        // grabbed. Capturing by reference works because exec() runs while these locals still
        // exist.
        QTimer::singleShot(300, &app, [&] {
            summary->grab().save(args.at(1));
            app.quit();
        });
        return app.exec();
    } else if (program == u"plan") {
        // The school year is fixed here, whatever years the data folder holds.
        auto plan = std::make_unique<monitor::summary::PlanWindow>(data, QStringLiteral("2012-2013"));
        plan->load();
        window = std::move(plan);
    } else if (program == u"monitor") {
        auto monitor = std::make_unique<monitor::MonitorWindow>(data);
        monitor->loadStartupLists();
        window = std::move(monitor);
    } else {
        return 2;
    }
    window->show();
    QTimer::singleShot(300, &app, [&] {
        window->grab().save(args.at(1));
        app.quit();
    });
    return app.exec();
}
