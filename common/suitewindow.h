#pragma once

#include <QSize>
#include <QWidget>

namespace common {

// The base of the suite's windows: a fixed outer size (the frame included
// where the platform draws one), the signature line, redrawn whenever the
// window is uncovered, and the question before typed work is closed away.
class SuiteWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SuiteWindow(QSize outerSize, QWidget *parent = nullptr);

    // The question before closing: `lost` names what would be lost, in the
    // plural ("оценки").
    static QString closeQuestion(const QString &lost);

    // Выход: closes the window, asking first when typed work is not
    // recorded, and then ends the program.
    void exitProgram();

protected:
    // What closing the window would lose, as closeQuestion names it; empty
    // when nothing typed is unrecorded.
    virtual QString unrecordedWork() const { return QString(); }

    // Runs once, when the window is first shown and its controls have their
    // final places.
    virtual void firstShown() {}

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Makes the outer size m_outerSize again for the frame now known.
    void fitOuterSize();

    QSize m_outerSize;
    bool m_shown = false;
};

} // namespace common
