#include "appsetup.h"
#include "rosterwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    common::setupApplication(app);
    roster::RosterWindow window(store::DataStore::besideExecutable());
    window.show();
    return app.exec();
}
