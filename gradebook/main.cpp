#include "common/appsetup.h"
#include "common/datadirwarning.h"
#include "gradebook/gradebookwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    common::setupApplication(app);
    const store::DataStore data = store::DataStore::besideExecutable();
    gradebook::GradebookWindow window(data);
    common::checkDataDirectory(&window, data, store::DataAccess::Write,
                               {store::kGradeBookFile, store::kGradeBookCopyFile, store::kJournalFile});
    window.show();
    return app.exec();
}
