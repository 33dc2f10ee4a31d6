#include "teacherreport.h"

namespace monitor {

GridChange runTeacherReport(QByteArrayView, const Selection &)
{
    return {};
}

} // namespace monitor
