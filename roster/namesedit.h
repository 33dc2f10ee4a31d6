#pragma once

#include <QPlainTextEdit>

namespace roster {

// A box of names, one per line, that hands cells pasted from a spreadsheet
// (or a column under its header) to `tablePasted` instead of inserting them.
class NamesEdit final : public QPlainTextEdit
{
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

    // The names at the cursor, each on a line of its own.
    void insertNames(const QStringList &names);
    // The 0-based line at the top of the view.
    int firstVisibleLine() const;

Q_SIGNALS:
    void tablePasted(const QString &text);

protected:
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace roster
