#include "common/appsetup.h"
#include "common/datadirwarning.h"
#include "monitor/monitorwindow.h"
#include "store/folderstore.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    common::setupApplication(app);
    const auto data = std::make_shared<const store::FolderStore>(store::FolderStore::besideExecutable());
    monitor::MonitorWindow window(data);
    // A folder that cannot be read leaves the lists empty anyway; one warning is enough.
    if (common::checkDataDirectory(&window, data->files(), store::DataAccess::Read))
        window.loadStartupLists();
    window.show();
    return app.exec();
}
