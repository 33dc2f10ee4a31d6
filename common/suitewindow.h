#pragma once

#include <QSize>
#include <QWidget>

namespace common {

// The base of the suite's windows: a fixed outer size (the frame included
// where the platform draws one) and the signature line, redrawn whenever the
// window is uncovered.
class SuiteWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SuiteWindow(QSize outerSize, QWidget *parent = nullptr);

protected:
    // Runs once, when the window is first shown and its controls have their
    // final places.
    virtual void firstShown() {}

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // Makes the outer size m_outerSize again for the frame now known.
    void fitOuterSize();

    QSize m_outerSize;
    bool m_shown = false;
};

} // namespace common
