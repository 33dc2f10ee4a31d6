#include "common/appsetup.h"
#include "common/datadirwarning.h"
#include "gradebook/gradebookwindow.h"
#include "store/folderstore.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    common::setupApplication(app);
    const auto data =
        std::make_shared<const store::FolderStore>(store::FolderStore::besideExecutable().withDailyCopies());
    gradebook::GradebookWindow window(data);
    common::checkDataDirectory(&window, data->files(), store::DataAccess::Write,
                               {store::kGradeBookFile, store::kGradeBookCopyFile, store::kJournalFile});
    window.show();
    return app.exec();
}
