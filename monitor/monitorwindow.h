#pragma once

#include "datastore.h"
#include "selection.h"
#include "suitewindow.h"

#include <QHash>

class QComboBox;
class QFrame;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace common {
class CaptionLabel;
}

namespace monitor {


// Form1 of the monitoring program: the selection row, the eleven-column
// result grid and the two report buttons. Handlers read the controls, call
// the report logic and apply the GridChange it returns.
class MonitorWindow final : public common::SuiteWindow
{
    Q_OBJECT
public:
    explicit MonitorWindow(store::DataStore store, QWidget *parent = nullptr);

    Selection selection() const;
    void applyChange(const GridChange &change);

    // The start-up handler: reads the grade book and fills the teacher and
    // subject lists of the year shown.
    void loadStartupLists();

    void runClassReport();
    void runTeacherReport();
    void checkClassPick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSelectionRow();
    void buildGrid();
    void buildBottomRow();
    common::CaptionLabel *addCaptionLabel(const QString &name, QWidget *parent, const QRect &place, const QColor &background,
                            const QString &family, qreal size, Qt::Alignment alignment, bool header);
    void clearClassSelection();
    // The file's bytes, or nothing after a warning box that names it.
    std::optional<QByteArray> readOrWarn(QStringView fileName);
    void updateGridScroll();

    store::DataStore m_store;
    QGroupBox *m_frame1 = nullptr;
    QComboBox *m_year = nullptr;
    QComboBox *m_teacher = nullptr;
    QComboBox *m_subject = nullptr;
    QListWidget *m_class = nullptr;
    QComboBox *m_quarter = nullptr;
    QComboBox *m_hours = nullptr;
    QComboBox *m_level = nullptr;
    QComboBox *m_category = nullptr;
    QFrame *m_frame6 = nullptr;
    QHash<QString, common::CaptionLabel *> m_labels;
    QScrollBar *m_gridScroll = nullptr;
    QPlainTextEdit *m_verdicts = nullptr;
    bool m_programSelects = false;
};

} // namespace monitor
