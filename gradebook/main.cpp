#include "appsetup.h"
#include "gradebookwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    common::setupApplication(app);
    gradebook::GradebookWindow window(store::DataStore::besideExecutable());
    window.show();
    return app.exec();
}
