/*
 * Starts the program: the application object exists before the window is built, the store is
 * chosen and handed to it, and the store check runs before it is shown.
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
    const common::ChosenStore data = common::chooseStore(common::FolderCopies::Daily);
    gradebook::GradebookWindow window(data.records);
    common::checkStore(&window, data, store::DataAccess::Write,
                       {store::kGradeBookFile, store::kGradeBookCopyFile, store::kJournalFile});
    window.show();
    return app.exec();
}
