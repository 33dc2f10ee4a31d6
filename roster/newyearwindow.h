#pragma once

#include "roster/newyear.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;

namespace store {
class RecordStore;
}

namespace roster {

class NamesEdit;

// «Новый учебный год»: a page per class of the year picked, each pupil with
// a tick, the newcomers of each class of the next year, and Записать.
class NewYearWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit NewYearWindow(std::shared_ptr<const store::RecordStore> store, QWidget *parent = nullptr);

    // The year picked read anew from the file: its pages, every tick as
    // the class's default.
    void loadYear();
    // Записать.
    void save();

    const NewYearChoices &choices() const { return m_choices; }

protected:
    // Закрыть, Esc and the window's close button alike: with ticks changed
    // or newcomers typed, asks first; "Нет" keeps the window as it is.
    void closeEvent(QCloseEvent *event) override;

private:
    // The pages of the year picked, from the lists read.
    void showYear(store::ClassListBook lists);
    // Ticks other than those the year was loaded with, or newcomers typed.
    bool holdsUnsavedChoices() const;
    void showPages();
    void pupilTicked(int page, QTableWidgetItem *item);
    void newcomersEdited();
    // What Записать would write, under the pages.
    void showPlan();
    NewYearPlan plan(const store::ClassListBook &classLists) const;

    std::shared_ptr<const store::RecordStore> m_store;
    QComboBox *m_from = nullptr;
    QLabel *m_to = nullptr;
    QTabWidget *m_pages = nullptr;
    std::array<NamesEdit *, kLastClass - kFirstClass + 1> m_newcomers{};
    QCheckBox *m_sort = nullptr;
    QLabel *m_note = nullptr;
    NewYearChoices m_choices;
    QList<ClassPage> m_loadedPages;    // the pages as loadYear filled them
    store::ClassListBook m_classLists; // as last read
    bool m_filling = false;
};

} // namespace roster
