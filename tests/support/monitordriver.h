#pragma once

#include "common/captionlabel.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Works the monitoring window's controls by their names, as a user would.
class MonitorDriver
{
public:
    explicit MonitorDriver(QWidget *window = nullptr)
        : m_target(window)
    {}
    void setWindow(QWidget *window) { m_target = window; }

    common::CaptionLabel *label(const char *name) const
    {
        return m_target->findChild<common::CaptionLabel *>(QLatin1String(name));
    }
    QString caption(const char *name) const { return label(name)->caption(); }
    void setText(const char *combo, const QString &text) const
    {
        m_target->findChild<QComboBox *>(QLatin1String(combo))->setEditText(text);
    }
    // Chooses the item of the year box, as a pick from its list does: the
    // teacher and subject lists become the year's.
    void chooseYear(const QString &year) const
    {
        auto *combo = m_target->findChild<QComboBox *>(u"Combo6"_s);
        const int index = combo->findText(year);
        QVERIFY2(index >= 0, qPrintable(year));
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    void click(const char *button) const
    {
        QTest::mouseClick(m_target->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }
    // Selects the class, or clears the selection when the list has no such item.
    void pickClass(const QString &classText) const
    {
        auto *classes = m_target->findChild<QListWidget *>(u"List2"_s);
        const auto found = classes->findItems(classText, Qt::MatchExactly);
        if (found.isEmpty())
            classes->clearSelection();
        else
            classes->setCurrentItem(found.first());
    }

private:
    QWidget *m_target = nullptr;
};
