// Drives an installed program's own window the way a user would. Loaded
// into the program with LD_PRELOAD, so that the test runs the installed
// executable and nothing else from the installation:
//
//   SCHOOL_DRIVE=roster|gradebook|monitor|look
//   SCHOOL_DRIVE_CLASS (default 7), SCHOOL_DRIVE_QUARTER (default 2)
//
// roster records a class list, gradebook a sheet of that class, monitor
// runs the class report of it; look only waits. Every message box is closed
// and printed as "box: <text>"; the last line is "ok" or "fail: <why>", and
// the program ends with 0 for ok.
#include "tests/support/messageboxes.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString kYear = u"2010-2011"_s; // the year monitor shows at start-up
const QString kTeacher = u"Учитель А"_s;
const QString kSubject = u"История"_s;
const QString kNames = u"Орлова Анна\nБелов Илья\nЗайцев Олег"_s;
const QString kMarks = u"545\n4034\n55"_s;

void say(const QString &line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QWidget *programWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == u"Form1" && window->isVisible())
            return window;
    }
    return nullptr;
}

// Each step throws nothing: a missing control is told and ends the run.
class Driver final : public QObject
{
public:
    void run()
    {
        const QString what = qEnvironmentVariable("SCHOOL_DRIVE");
        m_class = qEnvironmentVariable("SCHOOL_DRIVE_CLASS", u"7"_s);
        m_quarter = qEnvironmentVariable("SCHOOL_DRIVE_QUARTER", u"2"_s);
        QElapsedTimer waited;
        waited.start();
        while (!(m_window = programWindow()) && waited.elapsed() < 20000)
            QTest::qWait(20);
        QString failure;
        if (!m_window || !QTest::qWaitForWindowExposed(m_window))
            failure = u"no window"_s;
        // Time for a start-up warning to come.
        QTest::qWait(300);
        if (failure.isEmpty()) {
            if (what == u"roster")
                failure = recordClassList();
            else if (what == u"gradebook")
                failure = recordSheet();
            else if (what == u"monitor")
                failure = classReport();
            else if (what != u"look")
                failure = u"unknown SCHOOL_DRIVE"_s;
        }
        const QStringList boxes = m_boxes.take();
        for (const QString &text : boxes)
            say(u"box: "_s + QString(text).replace(QLatin1Char('\n'), u" | "_s));
        for (const QString &title : m_boxes.oddBoxes())
            say(u"odd box: "_s + title);
        if (failure.isEmpty() && what != u"look" && !boxes.isEmpty())
            failure = u"a message box"_s;
        say(failure.isEmpty() ? u"ok"_s : u"fail: "_s + failure);
        QCoreApplication::exit(failure.isEmpty() ? 0 : 1);
    }

private:
    template <typename T>
    T *child(const char *name)
    {
        auto *widget = m_window->findChild<T *>(QLatin1String(name));
        if (!widget && m_missing.isEmpty())
            m_missing = u"no control "_s + QLatin1String(name);
        return widget;
    }

    bool setCombo(const char *name, const QString &text)
    {
        auto *combo = child<QComboBox>(name);
        if (!combo || !combo->lineEdit())
            return false;
        combo->lineEdit()->selectAll();
        combo->lineEdit()->clear();
        typeText(combo->lineEdit(), text);
        return true;
    }

    bool click(const char *name)
    {
        auto *button = child<QPushButton>(name);
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        return button;
    }

    bool type(QWidget *widget, const QString &text)
    {
        if (!widget)
            return false;
        widget->setFocus();
        typeText(widget, text);
        return true;
    }

    QString recordClassList()
    {
        auto *names = child<QPlainTextEdit>("Text1");
        if (!setCombo("Combo1", kYear) || !setCombo("Combo2", m_class) || !type(names, kNames) || !click("Command1"))
            return m_missing;
        return names->toPlainText().isEmpty() ? QString() : u"the names stay in the box"_s;
    }

    QString recordSheet()
    {
        auto *marks = child<QPlainTextEdit>("Text3");
        auto *record = child<QPushButton>("Command2");
        if (!marks || !record || !setCombo("Combo1", kYear) || !type(child<QLineEdit>("Text1"), kTeacher)
            || !type(child<QLineEdit>("Text2"), kSubject) || !setCombo("Combo2", m_class)
            || !setCombo("Combo3", m_quarter) || !click("Command1"))
            return m_missing;
        if (!record->isVisible())
            return u"no Запись button after ВВОД"_s;
        type(marks, kMarks);
        click("Command2");
        return marks->toPlainText().isEmpty() ? QString() : u"the marks stay in the box"_s;
    }

    QString classReport()
    {
        auto *teachers = child<QComboBox>("Combo8");
        auto *classes = child<QListWidget>("List2");
        auto *names = child<QLabel>("Label2");
        if (!teachers || !classes || !names)
            return m_missing;
        if (teachers->findText(kTeacher) < 0)
            return u"the teacher is not in the list read at start-up"_s;
        const QList<QListWidgetItem *> found = classes->findItems(m_class, Qt::MatchExactly);
        if (found.isEmpty())
            return u"no class "_s + m_class;
        if (!setCombo("Combo6", kYear) || !setCombo("Combo8", kTeacher) || !setCombo("Combo7", kSubject))
            return m_missing;
        classes->setCurrentItem(found.first());
        if (!setCombo("Combo2", m_quarter) || !click("Command1"))
            return m_missing;
        const QString first = kNames.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\r');
        return names->text().startsWith(first) ? QString() : u"report names: "_s + names->text();
    }

    MessageBoxCatcher m_boxes;
    QWidget *m_window = nullptr;
    QString m_class;
    QString m_quarter;
    QString m_missing;
};

void startDriving()
{
    if (qEnvironmentVariableIsEmpty("SCHOOL_DRIVE"))
        return;
    // Runs while the application object is being made; start once its event loop runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            auto *driver = new Driver;
            driver->run();
        },
        Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriving)
