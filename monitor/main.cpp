#include "appsetup.h"
#include "monitorwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    common::setupApplication(app);
    monitor::MonitorWindow window(store::DataStore::besideExecutable());
    window.loadStartupLists();
    window.show();
    return app.exec();
}
