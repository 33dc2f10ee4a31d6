#pragma once

#include "monitor/grid/gridchange.h"

// Steps the grid's renderers share.
namespace monitor::grid {

// Every teacher report, and each of its refusals, starts by emptying these
// columns and the verdict panel.
GridChange startedTeacherChange();

} // namespace monitor::grid
