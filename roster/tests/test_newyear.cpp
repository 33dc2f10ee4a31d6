/*
 * Checks the carrying of class lists into the next school year, from the year's name to the bytes
 * in spisok.txt. The two save tests follow one path: the recorded bytes are read as a
 * ClassListBook, yearPages turns them into pages of pupils with a proposed fate, the test edits
 * those choices, planNewYear makes the lists and saveNewYear writes them. A plan that has a
 * warning must leave the file as it was.
 */
#include "roster/newyear.h"

#include "store/folderstore.h"
#include "store/records.h"
#include "tests/support/testfiles.h"
#include "tools/schoolgen.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace roster;

namespace {

// A class-list record and its line end, spelt out apart from the builder.
QByteArray listBytes(const QString &year, int classNumber, const QStringList &names)
{
    // Class and place are both padded to two digits, so class 8 with one name gives 0801, the name
    // and a comma between the semicolon and the closing bar. Places count from 1, hence k + 1
    // below.
    const QByteArray code = QByteArray::number(classNumber).rightJustified(2, '0');
    QByteArray record = '|' + year.toLatin1() + ';';
    for (qsizetype k = 0; k < names.size(); ++k)
        record += code + QByteArray::number(k + 1).rightJustified(2, '0') + cp(names.at(k)) + ',';
    return record + "|\r\n";
}

QStringList namesOf(const ClassPage &page)
{
    QStringList names;
    for (const PupilChoice &pupil : page.pupils)
        names.append(pupil.name);
    return names;
}

// Gives a reference into the list, so a test can change a pupil's fate in place. The class number
// has to be on one of the pages, as the search result is used directly.
ClassPage &pageOf(QList<ClassPage> &pages, int classNumber)
{
    return *std::find_if(pages.begin(), pages.end(), [&](const ClassPage &p) { return p.classNumber == classNumber; });
}

} // namespace

class TestNewYear final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void years_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("next");
        QTest::newRow("ordinary") << u"2012-2013"_s << u"2013-2014"_s;
        // An empty result is how a year is refused. Spaces round the dash are not removed here,
        // the second year must be the first plus one, and 9998-9999 would lead to 9999-10000,
        // which has five digits.
        QTest::newRow("spaces") << u"2012 - 2013"_s << QString();
        QTest::newRow("not in a row") << u"2012-2014"_s << QString();
        QTest::newRow("last") << u"9998-9999"_s << QString();
    }
    void years()
    {
        QFETCH(QString, year);
        QFETCH(QString, next);
        QCOMPARE(nextSchoolYear(year), next);
    }

    // A generated school of three years carried one year on: each class's
    // record appended byte for byte, the class already listed left alone.
    void carriesAGeneratedSchool()
    {
        schoolgen::Options options;
        options.seed = 26;
        options.years = 3;
        options.subjects = 2;
        const schoolgen::School school = schoolgen::generate(options);
        const QString from = u"2012-2013"_s;
        const QString to = u"2013-2014"_s;
        QCOMPARE(school.years.last(), from);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"spisok.txt"_s);
        // Class 8 of the new year is on record before the start, so the pupils of class 7 have no
        // list to be written into.
        const QByteArray listed = listBytes(to, 8, {u"Котов Лев"_s});
        const QByteArray before = school.classLists + listed;
        QVERIFY(writeBytes(file, before));

        QCOMPARE(classListYears(store::ClassListBook(before)), QStringList({u"2010-2011"_s, u"2011-2012"_s, from, to}));
        NewYearChoices choices;
        choices.fromYear = from;
        choices.pages = yearPages(store::ClassListBook(before), from);
        QCOMPARE(choices.pages.size(), 7);
        for (const ClassPage &page : std::as_const(choices.pages)) {
            const Fate fate = page.classNumber == 9 || page.classNumber == 11 ? Fate::Leaves : Fate::Moves;
            QVERIFY2(std::all_of(page.pupils.begin(), page.pupils.end(),
                                 [&](const PupilChoice &p) { return p.fate == fate; }),
                     qPrintable(QString::number(page.classNumber)));
        }
        // Copied before the edits below, so the expected lists are drawn from the pages as they
        // were read.
        QList<ClassPage> old = choices.pages;
        pageOf(choices.pages, 6).pupils[1].fate = Fate::Stays;
        pageOf(choices.pages, 7).pupils[0].fate = Fate::Leaves;
        pageOf(choices.pages, 9).pupils[0].fate = Fate::Moves;
        pageOf(choices.pages, 9).pupils[2].fate = Fate::Moves;
        pageOf(choices.pages, 10).pupils[3].fate = Fate::Stays;
        choices.newcomers[5] = u"Ёлкина Алёна\n\n  Абрамов Юрий \n"_s;
        choices.newcomers[7] = u"Новиков Ян"_s;

        const auto names = [&](int c) { return namesOf(pageOf(old, c)); };
        const auto without = [](QStringList list, qsizetype i) {
            list.removeAt(i);
            return list;
        };
        QByteArray expected = before;
        expected += listBytes(to, 5, {u"Ёлкина Алёна"_s, u"Абрамов Юрий"_s});
        // In a new list the pupils moving up come first; those who stay, or newcomers, follow
        // them. Class 6 takes all of class 5 and then its own pupil at index 1, who is therefore
        // missing from class 7.
        expected += listBytes(to, 6, names(5) + QStringList{names(6).at(1)});
        expected += listBytes(to, 7, without(names(6), 1) + QStringList{u"Новиков Ян"_s});
        expected += listBytes(to, 9, names(8));
        expected += listBytes(to, 10, QStringList{names(9).at(0), names(9).at(2), names(10).at(3)});
        expected += listBytes(to, 11, without(names(10), 3));

        const NewYearPlan plan = planNewYear(choices, store::ClassListBook(before));
        QCOMPARE(plan.warning, QString());
        const store::FolderStore store(dir.path());
        const NewYearSaved saved = saveNewYear(store, plan);
        QVERIFY(saved.written);
        QCOMPARE(fileBytes(file), expected);
        qsizetype pupils = 0;
        for (const ClassPage &page : std::as_const(old))
            pupils += page.pupils.size();
        // Only pupils who reach a list written now count as moved: all of 5, 6 and 10 less the one
        // who stays, all of 8, and two of 9. Class 7 adds nothing, its next list being the one
        // already on record.
        const qsizetype moved = names(5).size() + names(6).size() - 1 + names(8).size() + 2 + names(10).size() - 1;
        QCOMPARE(saved.message,
                 u"Записаны списки 6 классов 2013-2014 учебного года: переходят %1 из %2 учащихся; "
                 u"остаются в классе: 2; новых учащихся: 3.\nКлассы: 5, 6, 7, 9, 10, 11.\n"
                 u"Список 8 класса за 2013-2014 учебный год уже был записан и не изменён."_s.arg(moved)
                     .arg(pupils));

        // Again, with the lists now on record: nothing more.
        const NewYearSaved again = saveNewYear(store, plan);
        // The plan was made while six of these lists were missing, so the second save can only
        // refuse them by looking at the file as it is now.
        QVERIFY(!again.written);
        QCOMPARE(fileBytes(file), expected);
        QCOMPARE(again.message,
                 u"Ни одного списка 2013-2014 учебного года не записано.\nСписки 5, 6, 7, 8, 9, 10, 11 "
                 u"классов за 2013-2014 учебный год уже были записаны и не изменены."_s);
    }

    void sortsNewListsWithYoAsYe()
    {
        NewYearChoices choices;
        choices.fromYear = u"2012-2013"_s;
        choices.pages = {{5, {{u"Ершов Иван"_s, Fate::Moves}, {u"елисеев Пётр"_s, Fate::Moves}}}};
        choices.newcomers[6] = u"Ёлкина Алёна\nАбрамов Юрий\nЕлкина Алла\nИванова Анна\nИванов Яков"_s;
        choices.sortLists = true;
        const NewYearPlan plan = planNewYear(choices, {});
        QCOMPARE(plan.lists.size(), 1);
        // Case is ignored and ё sorts as е, in first names too: Алёна compares as алена and
        // precedes Алла. The shorter surname Иванов goes before Иванова, whatever the first names.
        QCOMPARE(plan.lists.first().names,
                 QStringList({u"Абрамов Юрий"_s, u"елисеев Пётр"_s, u"Ёлкина Алёна"_s, u"Елкина Алла"_s,
                              u"Ершов Иван"_s, u"Иванов Яков"_s, u"Иванова Анна"_s}));
    }

    // A list the builder refuses stops the whole year: nothing is written.
    void refusedListWritesNothing()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"spisok.txt"_s);
        const QByteArray before = listBytes(u"2012-2013"_s, 5, {u"Орлова Анна"_s});
        QVERIFY(writeBytes(file, before));
        NewYearChoices choices;
        choices.fromYear = u"2012-2013"_s;
        choices.pages = yearPages(store::ClassListBook(before), choices.fromYear);
        // Class 5 alone would give a good list for 6; the comma in the second name for 7 stops the
        // plan. No class 6 is on record, so the newcomers' lines are the list's lines and the
        // warning counts 2.
        choices.newcomers[7] = u"Белов Илья\nЗайцев, Олег"_s;
        const NewYearPlan plan = planNewYear(choices, store::ClassListBook(before));
        QVERIFY(plan.warning.startsWith(u"Список 7 класса 2013-2014 учебного года не составлен:\nВ строке 2 списка "
                                        u"стоит знак «,»"_s));
        const NewYearSaved saved = saveNewYear(store::FolderStore(dir.path()), plan);
        QVERIFY(!saved.written);
        QVERIFY(saved.message.endsWith(u"\n\nНичего не записано."_s));
        QCOMPARE(fileBytes(file), before);
    }
};

QTEST_GUILESS_MAIN(TestNewYear)
#include "test_newyear.moc"
