#pragma once

#include "monitor/markstats.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <optional>
#include <utility>

namespace monitor {

// The selection row as the reports read it: the texts of its controls.
struct Selection
{
    QString year;      // Combo6
    QString teacher;   // Combo8
    QString subject;   // Combo7
    QString classText; // selected item of List2, empty when none
    QString quarter;   // Combo2
    QString hours;     // Combo3
    QString level;     // Combo4
    QString category;  // Combo5
};

enum class ReportKind { Class, Teacher };

// The marks 5, 4, 3, 2 and the missed lessons of one sheet entry.
struct PupilTally
{
    MarkCounts marks;
    qsizetype missed = 0;
    friend bool operator==(const PupilTally &, const PupilTally &) = default;
};

// Set by a report that ran to its end: the grid then holds a complete report.
struct CompletedReport
{
    ReportKind kind = ReportKind::Class;
    QList<PupilTally> pupilTallies; // class report: one per sheet entry, in sheet order
};

struct FontChange
{
    QString label;
    std::optional<QString> family;
    qreal pointSize = 0;
    friend bool operator==(const FontChange &, const FontChange &) = default;
};

// What a handler does to the window, applied in this order: captions,
// visibility, fonts, the place of Frame6, the selection boxes, the verdict
// panel, and last the warning box.
struct GridChange
{
    QList<std::pair<QString, QString>> captions; // label objectName, caption; in order
    QList<std::pair<QString, bool>> visibility;  // control objectName, shown
    QList<FontChange> fonts;
    std::optional<QPoint> frame6Pos;
    bool clearClassSelection = false;
    bool clearQuarter = false;
    std::optional<QString> verdicts; // new text of the verdict panel
    QString message;                 // warning box text; empty for none
    std::optional<CompletedReport> completed;

    void setCaption(const QString &label, const QString &caption) { captions.append({label, caption}); }
    void setCaptions(const QStringList &labels, const QString &caption)
    {
        for (const QString &label : labels)
            setCaption(label, caption);
    }
    // The last caption this change gives the label, if any.
    std::optional<QString> captionOf(const QString &label) const
    {
        for (auto it = captions.crbegin(); it != captions.crend(); ++it) {
            if (it->first == label)
                return it->second;
        }
        return std::nullopt;
    }
};

// The body labels of the grid, columns 1 to 11.
inline const QStringList &bodyLabels()
{
    static const QStringList names = {QStringLiteral("Label2"),  QStringLiteral("Label15"), QStringLiteral("Label16"),
                                      QStringLiteral("Label17"), QStringLiteral("Label18"), QStringLiteral("Label19"),
                                      QStringLiteral("Label20"), QStringLiteral("Label21"), QStringLiteral("Label22"),
                                      QStringLiteral("Label10"), QStringLiteral("Label11")};
    return names;
}

} // namespace monitor
