#pragma once

#include "monitor/class_report/classreport.h"
#include "monitor/grid/gridchange.h"

#include <QString>

#include <array>

namespace monitor {

// The result grid as the window builds it: each column's header and body
// labels, the header's first caption, and the column's place and width.
// Only the window (and its tests) names the labels.
struct GridColumnLayout
{
    GridColumn column;
    const char16_t *headerLabel;
    const char16_t *bodyLabel;
    const char16_t *caption;
    int x; // columns 1 to 7 inside Frame6, the rest in the window
    int width;
};

inline constexpr std::array<GridColumnLayout, kGridColumnCount> kGridColumns = {{
    {GridColumn::Names, u"Label3", u"Label2", u"", 0, 177},
    {GridColumn::Rating, u"Label4", u"Label15", u"Рейтинг (%)", 176, 89},
    {GridColumn::Average, u"Label5", u"Label16", u"Рейтинг учебных достижений ", 264, 81},
    {GridColumn::Success, u"Label6", u"Label17", u"Процент успев.", 344, 81},
    {GridColumn::Quality, u"Label7", u"Label18", u"Процент качества знаний", 424, 81},
    {GridColumn::Absence, u"Label8", u"Label19", u"Процент пропусков занятий", 504, 89},
    {GridColumn::Activity, u"Label9", u"Label20", u"Процент активности", 592, 97},
    // The last four start with the class report's captions.
    {GridColumn::Learning, u"Label12", u"Label21", classreport::kHeaderCaptions[7], 696, 97},
    {GridColumn::Dispersion, u"Label13", u"Label22", classreport::kHeaderCaptions[8], 792, 97},
    {GridColumn::Variation, u"Label14", u"Label10", classreport::kHeaderCaptions[9], 888, 89},
    {GridColumn::Grade, u"Label23", u"Label11", classreport::kHeaderCaptions[10], 976, 121},
}};

inline const GridColumnLayout &gridColumnLayout(GridColumn column)
{
    return kGridColumns[std::size_t(column)];
}

// The objectName of a grid label.
inline QString labelName(GridCell cell)
{
    const GridColumnLayout &layout = gridColumnLayout(cell.column);
    return QString::fromUtf16(cell.part == GridPart::Header ? layout.headerLabel : layout.bodyLabel);
}

} // namespace monitor
