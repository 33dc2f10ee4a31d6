#pragma once

#include "monitor/monitorwindow.h"
#include "store/folderstore.h"
#include "tests/support/monitordriver.h"
#include "tests/support/testfiles.h"
#include "tests/support/workedschool.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The monitoring window of one test function on a data directory of its own,
// shown after its start-up lists are loaded and worked through MonitorDriver.
// A test class opens it in init() and resets m_window in cleanup().
class MonitorFixture : public MonitorDriver
{
protected:
    // On the worked school, its year 2010-2011 chosen (the window opens on
    // its latest, 2011-2012).
    void openWindow()
    {
        openWindow(workedschool::classLists(), workedschool::gradeBook());
        if (!QTest::currentTestFailed())
            chooseYear(u"2010-2011"_s);
    }

    // On spisok.txt and uhet.txt holding these texts. A file that cannot be
    // written or a window that is never exposed fails the test: look at
    // QTest::currentTestFailed() before using the window.
    // The year box offers the years of the files and those of `today`: by
    // default a day of 2011-2012, whose years are among the first ones, so
    // that nothing depends on the day the tests run on.
    void openWindow(QStringView classLists, QStringView gradeBook, QDate today = QDate(2011, 10, 3))
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(writeText(m_dir->filePath(QStringLiteral("spisok.txt")), classLists));
        QVERIFY(writeText(m_dir->filePath(QStringLiteral("uhet.txt")), gradeBook));
        m_window = std::make_unique<monitor::MonitorWindow>(std::make_shared<store::FolderStore>(m_dir->path()), today);
        m_window->loadStartupLists();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        setWindow(m_window.get());
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<monitor::MonitorWindow> m_window;
};
