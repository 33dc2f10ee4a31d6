/*
 * Checks how refusals of both reports are turned into changes of the grid. reasons_data() gives
 * one row per reason with the expected captions, clear flags and message; reasons() builds the
 * Refusal, renders it with grid::change() and compares the result by label name. Caption lists are
 * compared in full, so order and repeats count. The expected layout has no columns of its own: it
 * follows from the captions a row begins with, so the shared constants below decide both.
 */
#include "monitor/grid/gridrender.h"
#include "tests/support/labelledchange.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace monitor;
using Reason = Refusal::Reason;

// addColumn<Reason>() needs the enum known to Qt's meta-type system; the macro has to stand
// outside the namespaces and before the first use of the column.
Q_DECLARE_METATYPE(monitor::Refusal::Reason)

namespace {

// The captions the class layout sets first, as "label=caption".
const QStringList kClassLayout = {
    u"Label5=Рейтинг учебных достижений"_s, u"Label6=Процент успев."_s,
    u"Label7=Процент качества знаний"_s,    u"Label2="_s,
    u"Label3=      Список     учащихся"_s,  u"Label4=Рейтинг (%)"_s,
    u"Label8=Процент пропусков занятий"_s,  u"Label9=Процент активности"_s,
};
const QStringList kValues = {u"Label15="_s, u"Label16="_s, u"Label17="_s, u"Label18="_s, u"Label19="_s,
                             u"Label20="_s, u"Label21="_s, u"Label22="_s, u"Label10="_s};
// The captions a teacher's refusal empties first; reasons() also tells those rows from the others
// by this beginning.
const QStringList kTeacherStart = {u"Label15="_s, u"Label19="_s, u"Label20="_s};

// Keeps order and repeats: a label set twice gives two entries, as Label2 does where it is emptied
// and then filled.
QStringList captionTexts(const LabelledChange &change)
{
    QStringList texts;
    for (const auto &[label, caption] : change.captions)
        texts.append(label + u'=' + caption);
    return texts;
}

} // namespace

// Every reason a report stops for, as the grid shows it: the captions in
// order, what is cleared, the layout and the message.
class TestRefusalGrid final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reasons_data()
    {
        QTest::addColumn<Reason>("reason");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("clearClass");
        QTest::addColumn<bool>("clearQuarter");
        QTest::addColumn<QString>("message");
        // Label2 occurs twice, emptied with the layout and then set to the text; the later entry
        // is the one left on the grid.
        const QStringList noData =
            kClassLayout + QStringList{u"Label2=Нет данных!"_s} + kValues + QStringList{u"Label11="_s};
        const auto row = [](const char *name, Reason reason, const QStringList &captions, bool clearClass,
                            bool clearQuarter, const QString &message) {
            QTest::newRow(name) << reason << captions << clearClass << clearQuarter << message;
        };
        // No captions at all: neither beginning matches an empty list, so the row also expects no
        // change of layout, fonts or verdicts.
        row("quarter needed", Reason::QuarterNeeded, {}, false, false, u"Введите четверть (полугодие)"_s);
        row("no class picked", Reason::NoClassPicked, kClassLayout + kValues + QStringList{u"Label11="_s}, false, false,
            u"Выберите класс: щёлкните его номер в списке «Класс»."_s);
        row("incomplete selection", Reason::IncompleteSelection, noData, false, false, {});
        row("half-year class", Reason::HalfYearClass,
            kClassLayout + QStringList{u"Label2=10-11 класс результаты по двум полугодиям!"_s} + kValues
                + QStringList{u"Label11="_s},
            true, true, {});
        row("hours out of range", Reason::HoursOutOfRange, kClassLayout + kValues + QStringList{u"Label11="_s}, true,
            true, u"Кол-во часов в неделю: целое число от 1 до 7."_s);
        row("quarter out of range", Reason::QuarterOutOfRange, kClassLayout + QStringList{u"Label2="_s}, false, true,
            {});
        row("class out of range", Reason::ClassOutOfRange, noData, true, false, {});
        row("no planned lessons", Reason::NoPlannedLessons, noData, false, false, {});
        row("no sheet", Reason::NoSheet, noData, false, false, {});
        row("no class list", Reason::NoClassList, noData, false, false, {});
        row("empty sheet", Reason::EmptySheet, noData, false, false, {});
        // Here the text for Label2 follows the emptied values, whereas in noData it precedes them.
        row("too many entries", Reason::TooManyEntries,
            kClassLayout + kValues + QStringList{u"Label2=Увеличьте количество часов!"_s, u"Label11="_s}, false, false,
            u"Используйте переключатель {Кол-во часов}"_s);
        row("nothing selected", Reason::NothingSelected, kTeacherStart, false, false, {});
        // Label15, Label19 and Label20 are emptied twice, once at the start and once with the full
        // set of values.
        row("no marks", Reason::NoMarks,
            kTeacherStart + QStringList{u"Label2="_s} + kValues + QStringList{u"Label3="_s, u"Label2=Нет данных!"_s},
            false, false, {});
        row("single mark", Reason::SingleMark, kTeacherStart + QStringList{u"Label2="_s}, false, false, {});
    }
    void reasons()
    {
        QFETCH(Reason, reason);
        QFETCH(QStringList, captions);
        QFETCH(bool, clearClass);
        QFETCH(bool, clearQuarter);
        QFETCH(QString, message);
        const LabelledChange change = labelled(grid::change(Refusal(reason)));
        QCOMPARE(captionTexts(change), captions);
        QCOMPARE(change.clearClassSelection, clearClass);
        QCOMPARE(change.clearQuarter, clearQuarter);
        QCOMPARE(change.message, message);

        // mid() stops at the end of a short list, so rows with fewer captions just compare
        // unequal.
        const bool classLayout = captions.mid(0, kClassLayout.size()) == kClassLayout;
        const bool teacher = captions.mid(0, kTeacherStart.size()) == kTeacherStart;
        // The class layout shows the wide columns and hides the verdicts;
        // a teacher's refusal empties the verdicts and moves nothing.
        QCOMPARE(change.visibility.size(), classLayout ? 9 : 0);
        QCOMPARE(change.frame6Pos, classLayout ? std::optional<QPoint>(QPoint(8, 184)) : std::nullopt);
        // An optional holding an empty text means the verdicts are emptied; nullopt means they are
        // left alone.
        QCOMPARE(change.verdicts, teacher ? std::optional<QString>(QString()) : std::nullopt);
        QCOMPARE(change.fonts.size(), classLayout ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestRefusalGrid)
#include "test_refusal_grid.moc"
