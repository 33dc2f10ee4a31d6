#include "classreport.h"

namespace monitor {

GridChange runClassReport(QByteArrayView, QByteArrayView, const Selection &)
{
    return {};
}

} // namespace monitor
