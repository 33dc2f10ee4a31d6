#include "common/appsetup.h"
#include "common/storechoice.h"
#include "monitor/monitorwindow.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    common::setupApplication(app);
    const store::OpenedStore data = store::openStore(store::FolderCopies::None, common::askServerPassword);
    monitor::MonitorWindow window(data.records);
    // A folder that cannot be read leaves the lists empty anyway; one warning is enough.
    if (common::checkStore(&window, data, store::DataAccess::Read))
        window.loadStartupLists();
    window.show();
    return app.exec();
}
