#pragma once

#include "store/plan.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;
class QTableWidget;

namespace store {
class RecordStore;
}

namespace monitor::summary {

// "Учебный план": the hours per week of each subject in each class of one
// year, edited in a table and saved as the curriculum.
class PlanWindow final : public QDialog
{
    Q_OBJECT
public:
    PlanWindow(std::shared_ptr<const store::RecordStore> store, QString year, QWidget *parent = nullptr);

    // The table's hours as plan lines, in table order.
    QList<store::PlanLine> typedLines() const;
    bool isModified() const { return m_modified; }

    // Reads the plan and the year's sheets into the table; false, after
    // saying why, when they cannot be read. The year box offers the years of
    // the sheets and the plan, the current school year and the next.
    bool load();
    // Fills the hours of the previous year into the table, asking first when
    // hours typed are not saved; typed hours of other subjects stay.
    void carryFromLastYear();
    // True once the table's plan is stored.
    bool save();

Q_SIGNALS:
    void saved();

protected:
    void reject() override;

private:
    void fill(const QStringList &subjects, const QList<store::PlanLine> &lines);
    // Shows the plan of the year picked, asking first when hours typed are
    // not saved.
    void switchYear();
    // The row of the subject, appended when missing.
    int rowOf(const QString &subject);

    std::shared_ptr<const store::RecordStore> m_store;
    QString m_year;
    store::Plan m_plan;
    QComboBox *m_yearBox = nullptr;
    QLabel *m_heading = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_note = nullptr;
    bool m_modified = false;
    bool m_filling = false;
};

} // namespace monitor::summary
