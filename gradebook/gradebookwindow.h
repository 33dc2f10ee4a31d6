#pragma once

#include "gradebook/sheetform.h"
#include "store/recordstore.h"

#include "common/suitewindow.h"

#include <QDate>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace common {
class CaptionLabel;
class RowNumberList;
} // namespace common

namespace gradebook {

class MarksEdit;

// Form1 of the grade-sheet program: the selection frame, the pupil list with
// the marks box beside it, and the ВВОД, Запись and Выход buttons. Handlers
// read the controls, call the sheet logic and apply the FormChange it returns.
class GradebookWindow final : public common::SuiteWindow
{
    Q_OBJECT
public:
    // The year box offers the years of the data files and those of `today`.
    explicit GradebookWindow(std::shared_ptr<const store::RecordStore> store, QDate today = QDate::currentDate(),
                             QWidget *parent = nullptr);
    ~GradebookWindow() override;

    SheetForm form() const;
    void applyChange(const FormChange &change);

    void loadPupilList(); // ВВОД
    void recordSheet();   // Запись: a new sheet, or the correction of the opened one
    void correctSheet();  // Исправить
    void removeSheet();   // Удалить

protected:
    void firstShown() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString unrecordedWork() const override;

private:
    void buildTitle();
    void buildSelectionFrame();
    void buildSheet();
    void buildButtons();
    // Names, descriptions and the Tab order, for the keyboard and screen readers.
    void describeControls();
    common::CaptionLabel *addLabel(const QString &name, QWidget *parent, const QRect &place, const QString &caption,
                                   const QFont &font, bool grey, bool border = false);
    void setPupilList(const QString &caption);
    // The box's text replaced as one edit, which Ctrl+Z takes back.
    void replaceMarks(const QString &text);
    // Marks typed and on record nowhere: not the sheet opened for correction
    // as it was opened, nor the text of a refusal.
    bool holdsUnrecordedMarks() const;
    // The note of the last press under the sheet, until the next key or
    // click: a confirmation, or how to bring the marks back.
    void showRecorded(const QString &text, bool confirmation = true);
    void showCorrectionNote(const QString &hint);
    // An edit of the selection ends a correction: Запись would no longer
    // replace the sheet opened.
    void endCorrection();
    // Keeps line n of the pupil list and row number n level with line n of
    // the marks box, however far it is scrolled.
    void alignWithMarks();

    std::shared_ptr<const store::RecordStore> m_store;
    QComboBox *m_year = nullptr;
    QLineEdit *m_teacher = nullptr;
    QLineEdit *m_subject = nullptr;
    common::CaptionLabel *m_subjectCaption = nullptr;
    QComboBox *m_class = nullptr;
    QComboBox *m_quarter = nullptr;
    common::RowNumberList *m_numbers = nullptr;
    common::CaptionLabel *m_pupils = nullptr;
    MarksEdit *m_marks = nullptr;
    common::CaptionLabel *m_recordHint = nullptr;
    QPushButton *m_load = nullptr;
    QPushButton *m_record = nullptr;
    QPushButton *m_exit = nullptr;
    common::CaptionLabel *m_recorded = nullptr;
    common::CaptionLabel *m_correctionNote = nullptr;
    std::optional<store::Sheet> m_correction;
    QString m_openedMarks; // as the sheet open for correction was put in the box
    // A sheet was just recorded and the selection is still its own: Удалить
    // needs no ВВОД first.
    bool m_justRecorded = false;
    int m_pitch = 0;
};

} // namespace gradebook
