#include "monitor/chart/chartseries.h"
#include "monitor/grid/gridrender.h"
#include "monitor/report_out/gridtable.h"
#include "monitor/report_out/shownreport.h"

#include <QTest>

#include <utility>

using namespace monitor;

namespace {

// Each view of a report, for the kind held: what it rendered.
struct Views
{
    GridChange grid;
    ShownReport shown;
    chart::ChartModel chart;
};

Views viewsOf(const Report &report)
{
    const MadeReport made{report, {}, QDate(2024, 5, 20)};
    return {grid::change(report), shownReport(made), chart::chartModel(made)};
}

template <std::size_t... Kinds>
QList<Views> viewsOfEveryKind(std::index_sequence<Kinds...>)
{
    return {viewsOf(Report(std::in_place_index<Kinds>))...};
}

} // namespace

// Every kind of report has each view of its own: a new kind that one of
// them does not handle fails to build, and one it renders as nothing fails
// here.
class TestReportViews final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyViewRendersEveryKind()
    {
        const QList<Views> kinds = viewsOfEveryKind(std::make_index_sequence<std::variant_size_v<Report>>());
        QStringList titles;
        QStringList charts;
        for (const Views &views : kinds) {
            QVERIFY(!views.grid.captions.isEmpty());
            QVERIFY(!views.shown.title.isEmpty());
            QVERIFY(views.shown.columnCount() > 0);
            QVERIFY(!views.shown.fileBaseName.isEmpty());
            QVERIFY(!gridTable(views.shown).description.isEmpty());
            QVERIFY(!views.chart.isEmpty());
            titles.append(views.shown.title);
            charts.append(views.chart.title);
        }
        // No kind falls through to another's rendering.
        titles.removeDuplicates();
        charts.removeDuplicates();
        QCOMPARE(titles.size(), kinds.size());
        QCOMPARE(charts.size(), kinds.size());
    }
};

QTEST_GUILESS_MAIN(TestReportViews)
#include "test_reportviews.moc"
