#include "common/appsetup.h"
#include "common/datadirwarning.h"
#include "roster/rosterwindow.h"
#include "store/folderstore.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    common::setupApplication(app);
    const auto data =
        std::make_shared<const store::FolderStore>(store::FolderStore::besideExecutable().withDailyCopies());
    roster::RosterWindow window(data);
    common::checkDataDirectory(&window, data->files(), store::DataAccess::Write,
                               {store::kClassListFile, store::kJournalFile});
    window.show();
    return app.exec();
}
