#include "common/datadirwarning.h"

#include "common/warningbox.h"
#include "store/datastore.h"

#include <QTimer>
#include <QWidget>

namespace common {

bool checkDataDirectory(QWidget *window, const store::DataStore &store, store::DataAccess access,
                        const QList<QStringView> &writtenFiles)
{
    store::keepGroupWrite();
    const QString problem = store::dataDirectoryProblem(store.dataDirectory(), access, writtenFiles);
    if (problem.isEmpty())
        return true;
    QTimer::singleShot(0, window, [window, problem] { showWarning(window, problem); });
    return false;
}

} // namespace common
