/*
 * Opens the record store, builds the window on its records and checks the store for writing before
 * the window is shown; QApplication comes first because Qt widgets need it.
 */
#include "common/appsetup.h"
#include "common/storechoice.h"
#include "gradebook/gradebookwindow.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    common::setupApplication(app);
    const store::OpenedStore data = store::openStore(store::FolderCopies::Daily, common::askServerPassword);
    gradebook::GradebookWindow window(data.records);
    common::checkStore(&window, data, store::DataAccess::Write,
                       {store::kGradeBookFile, store::kGradeBookCopyFile, store::kJournalFile});
    window.show();
    return app.exec();
}
