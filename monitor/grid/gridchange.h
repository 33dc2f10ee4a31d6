#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace monitor {

// The eleven columns of the result grid, left to right, named by what the
// class report shows in them. The teacher report shows its year pieces and
// six values in the first seven and hides the last four.
enum class GridColumn {
    Names,
    Rating,
    Average,
    Success,
    Quality,
    Absence,
    Activity,
    Learning,
    Dispersion,
    Variation,
    Grade,
};
inline constexpr qsizetype kGridColumnCount = 11;

inline constexpr GridColumn gridColumn(qsizetype index)
{
    return GridColumn(index);
}
inline constexpr qsizetype columnIndex(GridColumn column)
{
    return qsizetype(column);
}

// A column's caption label over its body label.
enum class GridPart { Header, Body };

struct GridCell
{
    GridColumn column = GridColumn::Names;
    GridPart part = GridPart::Body;
    friend bool operator==(const GridCell &, const GridCell &) = default;
};

inline constexpr GridCell headerOf(GridColumn column)
{
    return {column, GridPart::Header};
}
inline constexpr GridCell bodyOf(GridColumn column)
{
    return {column, GridPart::Body};
}

// The parts the teacher report hides (columns 8 to 11), in the order both
// layouts switch them.
inline constexpr std::array<GridCell, 8> kWideCells = {
    bodyOf(GridColumn::Learning),   bodyOf(GridColumn::Dispersion),   bodyOf(GridColumn::Variation),
    headerOf(GridColumn::Learning), headerOf(GridColumn::Dispersion), headerOf(GridColumn::Variation),
    bodyOf(GridColumn::Grade),      headerOf(GridColumn::Grade),
};

struct FontChange
{
    GridColumn header = GridColumn::Names; // the column whose header label changes
    std::optional<QString> family;
    qreal pointSize = 0;
    friend bool operator==(const FontChange &, const FontChange &) = default;
};

// What a handler does to the window, applied in this order: captions,
// visibility, fonts, the place of the frame of columns 1 to 7, the
// selection boxes, the verdict panel, and last the warning box.
struct GridChange
{
    QList<std::pair<GridCell, QString>> captions; // in order
    QList<std::pair<GridCell, bool>> visibility;  // in order
    std::optional<bool> verdictPanelShown;        // after the grid's parts
    QList<FontChange> fonts;
    std::optional<QPoint> frame6Pos;
    bool clearClassSelection = false;
    bool clearQuarter = false;
    std::optional<QString> verdicts; // new text of the verdict panel
    QString message;                 // warning box text; empty for none

    void setCaption(GridCell cell, const QString &caption) { captions.append({cell, caption}); }
    void setBody(GridColumn column, const QString &caption) { setCaption(bodyOf(column), caption); }
    void setHeader(GridColumn column, const QString &caption) { setCaption(headerOf(column), caption); }
    void setBodies(std::initializer_list<GridColumn> columns, const QString &caption)
    {
        for (const GridColumn column : columns)
            setBody(column, caption);
    }
    void showWideColumns(bool shown)
    {
        for (const GridCell cell : kWideCells)
            visibility.append({cell, shown});
    }
    // The last caption this change gives the cell, if any.
    std::optional<QString> captionOf(GridCell cell) const
    {
        for (auto it = captions.crbegin(); it != captions.crend(); ++it) {
            if (it->first == cell)
                return it->second;
        }
        return std::nullopt;
    }
};

} // namespace monitor
