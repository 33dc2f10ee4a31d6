#pragma once

#include "roster/rosterrecord.h"
#include "store/recordstore.h"

#include "common/suitewindow.h"

#include <QDate>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace common {
class CaptionLabel;
class RowNumberList;
} // namespace common

namespace roster {

class NamesEdit;
struct NamesFromTable;

// Form1 of the class-list program: year, class and names in, one class-list
// record out. ЗАПИСЬ (or Esc, after a question) reads the controls, builds
// the record and applies what the builder says; Выход ends the program,
// asking first when names typed are not recorded.
class RosterWindow final : public common::SuiteWindow
{
    Q_OBJECT
public:
    // The year box offers the years of the data files and those of `today`.
    explicit RosterWindow(std::shared_ptr<const store::RecordStore> store, QDate today = QDate::currentDate(),
                          QWidget *parent = nullptr);
    ~RosterWindow() override;

    // The names as typed, every line break as CR LF.
    QString namesText() const;

    // The handler of ЗАПИСЬ: a new list, or the correction of the one opened.
    void recordList();
    // Esc, wherever the focus is: asks whether to record, and "Да" presses
    // ЗАПИСЬ.
    void askToRecord();
    // Исправить: the recorded list of the year and class into the names box.
    void openList();
    // Импорт…: the names of a CSV file into the names box, replacing those
    // typed after a Yes. Nothing is written until ЗАПИСЬ.
    void importFile(const QString &path);
    // Cells pasted from a spreadsheet: their names at the cursor.
    void pasteTable(const QString &text);
    // «Новый учебный год…»
    void openNewYear();
    // Сохранить копию…: the whole data folder into a folder the user picks.
    void saveDataCopy();

protected:
    void firstShown() override;
    QString unrecordedWork() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    // Names, descriptions and the Tab order, for the keyboard and screen readers.
    void describeControls();
    void alignNumbers();
    // An edit of the year or the class ends a correction: ЗАПИСЬ would no
    // longer replace the list opened.
    void endCorrection();
    void correctList(const RosterRecord &record);
    // The confirmation under the names, until the next key or click.
    void showRecorded(const QString &text);
    void chooseImportFile();
    // The names a table gave, or the warning why none; then its notes.
    void takeNames(const NamesFromTable &names);

    std::shared_ptr<const store::RecordStore> m_store;
    QComboBox *m_year = nullptr;
    QComboBox *m_class = nullptr;
    common::RowNumberList *m_numbers = nullptr;
    NamesEdit *m_names = nullptr;
    QPushButton *m_record = nullptr;
    QPushButton *m_correct = nullptr;
    QPushButton *m_saveCopy = nullptr;
    QPushButton *m_exit = nullptr;
    QPushButton *m_import = nullptr;
    QCheckBox *m_patronymic = nullptr;
    QPushButton *m_newYear = nullptr;
    common::CaptionLabel *m_correctionNote = nullptr;
    common::CaptionLabel *m_recordedNote = nullptr;
    std::optional<RecordedList> m_correction;
    QString m_openedNames; // as the list open for correction was put in the box
    QDate m_today;
    QStringList m_foundYears; // the years the files held at start-up, and those recorded since
};

} // namespace roster
