/*
 * Runs the roster window over one opened store. The window is built on data.records, so data is
 * declared first and outlives it.
 */
#include "common/appsetup.h"
#include "common/storechoice.h"
#include "roster/rosterwindow.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    common::setupApplication(app);
    const store::OpenedStore data = store::openStore(store::FolderCopies::Daily, common::askServerPassword);
    roster::RosterWindow window(data.records);
    common::checkStore(&window, data, store::DataAccess::Write, {store::kClassListFile, store::kJournalFile});
    window.show();
    return app.exec();
}
