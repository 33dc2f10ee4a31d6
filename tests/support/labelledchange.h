/*
 * Turns a grid change keyed by cells and headers into one keyed by label names, so that tests can
 * look up and compare entries by name. Report results first pass through monitor::grid::change and
 * then take the same conversion as a ready change.
 */
#pragma once

#include "monitor/grid/gridcolumns.h"
#include "monitor/grid/gridrender.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <optional>
#include <utility>

// A grid change as the window applies it to its labels, named by objectName:
// what the report tests compare with the captions the window shows.
struct LabelFont
{
    QString label;
    std::optional<QString> family;
    qreal pointSize = 0;
    // Point sizes compare exactly, with no tolerance, and an unset family differs from an empty
    // one.
    friend bool operator==(const LabelFont &, const LabelFont &) = default;
};

struct LabelledChange
{
    QList<std::pair<QString, QString>> captions;
    QList<std::pair<QString, bool>> visibility; // the verdict panel last, as "VerdictPanel"
    QList<LabelFont> fonts;
    std::optional<QPoint> frame6Pos;
    bool clearClassSelection = false;
    bool clearQuarter = false;
    std::optional<QString> verdicts;
    QString message;

    std::optional<QString> captionOf(const QString &label) const
    {
        // The search runs from the end because a label may occur more than once and its last
        // caption wins: "1" followed by "2" for one label gives "2". An empty caption is still
        // returned as a value, unlike a missing label.
        for (auto it = captions.crbegin(); it != captions.crend(); ++it) {
            if (it->first == label)
                return it->second;
        }
        return std::nullopt;
    }
};

inline LabelledChange labelled(const monitor::GridChange &change)
{
    LabelledChange named;
    for (const auto &[cell, caption] : change.captions)
        named.captions.append({monitor::labelName(cell), caption});
    for (const auto &[cell, shown] : change.visibility)
        named.visibility.append({monitor::labelName(cell), shown});
    // This tests whether the value is set, not what it is: a panel to be hidden is still recorded,
    // as false.
    if (change.verdictPanelShown)
        named.visibility.append({QStringLiteral("VerdictPanel"), *change.verdictPanelShown});
    for (const monitor::FontChange &font : change.fonts)
        named.fonts.append({monitor::labelName(monitor::headerOf(font.header)), font.family, font.pointSize});
    named.frame6Pos = change.frame6Pos;
    named.clearClassSelection = change.clearClassSelection;
    named.clearQuarter = change.clearQuarter;
    named.verdicts = change.verdicts;
    named.message = change.message;
    return named;
}

inline LabelledChange labelled(const monitor::ClassReportResult &result)
{
    return labelled(monitor::grid::change(result));
}
inline LabelledChange labelled(const monitor::TeacherReportResult &result)
{
    return labelled(monitor::grid::change(result));
}
