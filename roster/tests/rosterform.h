/*
 * Wraps a real RosterWindow over a data directory and drives it with simulated mouse and key
 * events. Controls are found by object name, so the names set in the window's code must match
 * those used here. The constructor shows the window and waits for it to become active.
 */
#pragma once

#include "roster/rosterwindow.h"
#include "store/folderstore.h"
#include "tests/support/typing.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// roster's tests: a school day of 2011-2012, and the window on a data
// directory, driven with the mouse and the keyboard.
const QDate kSchoolDay(2011, 10, 3);

class Form
{
public:
    explicit Form(const QString &dataDirectory, QDate today = kSchoolDay)
        : window(std::make_shared<store::FolderStore>(dataDirectory), today)
    {
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
    }

    template <typename T>
    T *control(const char *name) const
    {
        return window.findChild<T *>(QString::fromLatin1(name));
    }
    QComboBox *year() const { return control<QComboBox>("Combo1"); }
    QComboBox *classBox() const { return control<QComboBox>("Combo2"); }
    QPlainTextEdit *names() const { return control<QPlainTextEdit>("Text1"); }

    // Selects and deletes the preset text before typing, so the new text replaces it and the box
    // sends its change signals as for a user.
    static void setCombo(QComboBox *combo, const QString &text)
    {
        QLineEdit *edit = combo->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, text);
    }
    void typeNames(const QString &text)
    {
        // Clicks land on a text box's viewport, while keys go to the box itself.
        QTest::mouseClick(names()->viewport(), Qt::LeftButton);
        typeText(names(), text);
    }
    void fill(const QString &yearText, const QString &classText, const QString &namesText)
    {
        setCombo(year(), yearText);
        setCombo(classBox(), classText);
        typeNames(namesText);
    }
    void press() { QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton); }
    // Text1 in the window's CR LF model.
    QString namesText() const { return window.namesText(); }

    roster::RosterWindow window;
    // Kept for tests that need the keyboard to check.
    bool active = false;
};
