#pragma once

#include "monitor/report_out/shownreport.h"
#include "monitor/summary/summary.h"

#include <QDate>

// The summary's tabs as shown tables: what each tab shows, copies, saves,
// prints and gives a screen reader.
namespace monitor::summary {

enum class Tab { Classes, Subjects, Teachers, Sheet, Lists, Checks };
inline constexpr int kTabCount = 6;

// "По классам", "По предметам", …
QString tabCaption(Tab tab);

// The table of a tab; `sheetClass` picks the class of "Сводная ведомость".
ShownReport summaryTable(const Summary &summary, Tab tab, QDate date, int sheetClass = 0);

// "отличник", "хорошист", …, "без записей".
QString standingText(Standing standing);

} // namespace monitor::summary
