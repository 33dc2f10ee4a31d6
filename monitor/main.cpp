#include "common/appsetup.h"
#include "common/datadirwarning.h"
#include "monitor/monitorwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    common::setupApplication(app);
    const store::DataStore data = store::DataStore::besideExecutable();
    monitor::MonitorWindow window(data);
    // A folder that cannot be read leaves the lists empty anyway; one warning is enough.
    if (common::checkDataDirectory(&window, data, store::DataAccess::Read))
        window.loadStartupLists();
    window.show();
    return app.exec();
}
