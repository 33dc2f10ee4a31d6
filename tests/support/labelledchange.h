#pragma once

#include "monitor/class_report/classreport.h"
#include "monitor/gridcolumns.h"
#include "monitor/teacher_report/teacherreport.h"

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

// The change the window applies for a report's result.
inline monitor::GridChange gridChangeOf(const monitor::ClassReportResult &result)
{
    if (const auto *refusal = std::get_if<monitor::Refusal>(&result))
        return refusal->change;
    return monitor::classreport::gridChange(std::get<monitor::ClassReport>(result));
}
inline monitor::GridChange gridChangeOf(const monitor::TeacherReportResult &result)
{
    if (const auto *refusal = std::get_if<monitor::Refusal>(&result))
        return refusal->change;
    return monitor::teacherreport::gridChange(std::get<monitor::TeacherReport>(result));
}

inline LabelledChange labelled(const monitor::ClassReportResult &result)
{
    return labelled(gridChangeOf(result));
}
inline LabelledChange labelled(const monitor::TeacherReportResult &result)
{
    return labelled(gridChangeOf(result));
}
