#include "datadirwarning.h"

#include "datastore.h"
#include "warningbox.h"

#include <QTimer>
#include <QWidget>

namespace common {

bool checkDataDirectory(QWidget *window, const store::DataStore &store, DataAccess access,
                        const QList<QStringView> &writtenFiles)
{
    keepGroupWrite();
    const QString problem = dataDirectoryProblem(store.dataDirectory(), access, writtenFiles);
    if (problem.isEmpty())
        return true;
    QTimer::singleShot(0, window, [window, problem] { showWarning(window, problem); });
    return false;
}

} // namespace common
