#include "common/appsetup.h"
#include "common/datadirwarning.h"
#include "roster/rosterwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    common::setupApplication(app);
    const store::DataStore data = store::DataStore::besideExecutable();
    roster::RosterWindow window(data);
    common::checkDataDirectory(&window, data, store::DataAccess::Write, {store::kClassListFile, store::kJournalFile});
    window.show();
    return app.exec();
}
