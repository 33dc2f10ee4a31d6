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
    QString warning = problem;
    // A usable folder on a file server is told of to the programs that record.
    if (warning.isEmpty() && access == store::DataAccess::Write)
        warning = store::networkFolderWarning(store.dataDirectory());
    if (!warning.isEmpty())
        QTimer::singleShot(0, window, [window, warning] { showWarning(window, warning); });
    return problem.isEmpty();
}

} // namespace common
