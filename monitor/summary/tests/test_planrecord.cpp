/*
 * Checks how a study plan is saved, refused and carried to the next school year. The saving tests
 * write a small plan.txt into a temporary folder, call savePlan for one year, then compare the
 * plan and the journal with what they should hold, since the two must change together or not at
 * all. The last test works on bytes in memory: it steps a year back, copies a year's lines forward
 * and gathers the subjects of a year.
 */
#include "monitor/summary/planrecord.h"
#include "store/folderstore.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using store::PlanLine;

class TestPlanRecord final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Saved, read back, saved again: each change in the journal with the
    // year's old and new lines, other years byte for byte.
    void saveAndRewrite()
    {
        // Declared before the store, so it is destroyed after it: the folder and its files go only
        // when nothing uses them any more.
        QTemporaryDir dir;
        const store::FolderStore folder(dir.path());
        const QString planPath = dir.filePath("plan.txt");
        QVERIFY(writeBytes(planPath, cp(u"2010-2011|07|Математика|3|\r\n")));

        const QList<PlanLine> first{{"2011-2012", 7, "Математика", 3}, {"2011-2012", 7, "История", 2}};
        QCOMPARE(monitor::summary::savePlan(folder, "2011-2012", first), std::nullopt);
        QCOMPARE(fileBytes(planPath),
                 cp(u"2010-2011|07|Математика|3|\r\n2011-2012|07|Математика|3|\r\n2011-2012|07|История|2|\r\n"));
        QCOMPARE(store::readPlan(fileBytes(planPath)).ofYear(u"2011-2012"), first);

        // The list is the year's whole new plan, not a set of edits: История is absent from it, so
        // its line must go, while Математика moves from 3 hours to 4.
        const QList<PlanLine> second{{"2011-2012", 7, "Математика", 4}};
        QCOMPARE(monitor::summary::savePlan(folder, "2011-2012", second), std::nullopt);
        QCOMPARE(fileBytes(planPath), cp(u"2010-2011|07|Математика|3|\r\n2011-2012|07|Математика|4|\r\n"));

        const QString journal = cp1251::decode(fileBytes(dir.filePath("zhurnal.txt")));
        QCOMPARE(journal.count(QStringLiteral("Изменён учебный план 2011-2012 учебного года.")), 2);
        // The year had no lines before the first save, so its old half is blank. The 2010-2011
        // line is not quoted, as it did not change.
        QVERIFY(journal.contains(QStringLiteral("Было в plan.txt:\r\n\r\nСтало в plan.txt:\r\n"
                                                "2011-2012|07|Математика|3|\r\n2011-2012|07|История|2|\r\n")));
        QVERIFY(journal.contains(QStringLiteral("Было в plan.txt:\r\n2011-2012|07|Математика|3|\r\n"
                                                "2011-2012|07|История|2|\r\nСтало в plan.txt:\r\n"
                                                "2011-2012|07|Математика|4|\r\n")));

        // The same plan again changes nothing, the journal included.
        const QByteArray journalBefore = fileBytes(dir.filePath("zhurnal.txt"));
        QCOMPARE(monitor::summary::savePlan(folder, "2011-2012", second), std::nullopt);
        QCOMPARE(fileBytes(dir.filePath("zhurnal.txt")), journalBefore);
    }

    // A refused save says why and writes nothing.
    void refused_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("start");

        QTest::newRow("another writer holds the lock") << "История" << true << "";
        // The bar separates the fields of a plan line, so a subject holding one would be read back
        // as two fields.
        QTest::newRow("a bar in the subject") << "История|2" << false << "В названии предмета «История|2»";
        QTest::newRow("a character the files lack") << "История ✓" << false << "В названии предмета «История ✓»";
    }
    void refused()
    {
        QFETCH(QString, subject);
        QFETCH(bool, locked);
        QFETCH(QString, start);

        QTemporaryDir dir;
        const store::FolderStore folder(dir.path());
        const QByteArray plan = cp(u"2011-2012|07|История|1|\r\n");
        QVERIFY(writeBytes(dir.filePath("plan.txt"), plan));
        // Stays in scope to the end of the test, so in the locked row it is still held while
        // savePlan tries to write.
        store::WriteLock lock(folder.files());
        if (locked)
            QCOMPARE(lock.acquire(), std::nullopt);

        const auto warning = monitor::summary::savePlan(folder, "2011-2012", {{"2011-2012", 7, subject, 2}}, 50);
        QVERIFY(warning);
        QVERIFY2(warning->message.startsWith(start), qPrintable(warning->message));
        QVERIFY(warning->message.endsWith("Учебный план не сохранён, часы остались в таблице."));
        QCOMPARE(fileBytes(dir.filePath("plan.txt")), plan);
        // The folder began without a journal, and a refused save must not have created one.
        QCOMPARE(fileBytes(dir.filePath("zhurnal.txt")), QByteArray("<missing>"));
    }

    // A journal that cannot be written keeps the plan as it was.
    void journalRefused()
    {
        QTemporaryDir dir;
        const store::FolderStore folder(dir.path());
        const QByteArray plan = cp(u"2011-2012|07|История|1|\r\n");
        QVERIFY(writeBytes(dir.filePath("plan.txt"), plan));
        // A directory under the journal's name cannot be opened for writing as a file, which makes
        // the journal step fail.
        QVERIFY(QDir(dir.path()).mkdir("zhurnal.txt"));

        const auto warning = monitor::summary::savePlan(folder, "2011-2012", {{"2011-2012", 7, "История", 2}});
        QVERIFY(warning);
        QVERIFY2(warning->message.startsWith("Журнал исправлений дополнить не удалось:\n"),
                 qPrintable(warning->message));
        QVERIFY(warning->message.endsWith("Учебный план не сохранён, часы остались в таблице."));
        QCOMPARE(fileBytes(dir.filePath("plan.txt")), plan);
    }

    void years()
    {
        QCOMPARE(monitor::summary::previousYear("2012-2013"), "2011-2012");
        QCOMPARE(monitor::summary::previousYear("Общий"), std::nullopt);

        const store::Plan plan = store::readPlan(cp(u"2011-2012|07|Физика|2|\r\n2011-2012|08|Физика|2|\r\n"));
        // Classes, subjects and hours are kept; only the year is replaced.
        QCOMPARE(monitor::summary::carriedLines(plan, "2011-2012", "2012-2013"),
                 (QList<PlanLine>{{"2012-2013", 7, "Физика", 2}, {"2012-2013", 8, "Физика", 2}}));

        const QByteArray book = cp(u"2011-2012|Учитель А|алгебра|2\\0701555\rокончание|\r\n"
                                   u"2010-2011|Учитель А|Химия|2\\0701555\rокончание|\r\n"
                                   u"2011-2012|Учитель Б|История|2\\0701555\rокончание|\r\n");
        // The sheets give алгебра and История, the plan gives Физика once for its two classes, and
        // Химия is left out as its sheet is of 2010-2011. The order ignores case: by character
        // code the lower-case алгебра would come last.
        QCOMPARE(monitor::summary::planSubjects(plan, store::GradeBook(book), "2011-2012"),
                 (QStringList{"алгебра", "История", "Физика"}));
    }
};

QTEST_GUILESS_MAIN(TestPlanRecord)
#include "test_planrecord.moc"
