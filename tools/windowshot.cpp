// Developer tool: renders a window of the suite to a PNG, to look at it.
// windowshot <data directory> <out.png>
#include "common/appsetup.h"
#include "monitor/monitorwindow.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    common::setupApplication(app);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    monitor::MonitorWindow window{store::DataStore(args.at(1))};
    window.loadStartupLists();
    window.show();
    QTimer::singleShot(300, &app, [&] {
        window.grab().save(args.at(2));
        app.quit();
    });
    return app.exec();
}
