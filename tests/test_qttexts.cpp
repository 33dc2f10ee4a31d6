// Qt's own texts in the three programs' windows: the save dialog (the Type of
// a folder too), the print preview and the menus of the text boxes speak
// Russian on an English desktop.
#include "common/appsetup.h"
#include "gradebook/gradebookwindow.h"
#include "monitor/monitorwindow.h"
#include "monitor/report_out/reportdialogs.h"
#include "roster/rosterwindow.h"
#include "tests/support/programwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a menu or a dialog shows, without shortcuts and separators.
QStringList actionTexts(const QList<QAction *> &actions)
{
    // Qt puts a shortcut after a tab in an action's text, so "Копировать\tCtrl+C" is cut to
    // "Копировать". A separator has an empty text and is dropped.
    QStringList texts;
    for (const QAction *action : actions) {
        const QString text = action->text().section(u'\t', 0, 0);
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

// Runs `look` on the modal dialog of type T that `open` opens, then closes it.
template <typename T>
void whileOpen(const std::function<void()> &open, const std::function<void(T *)> &look)
{
    // A modal dialog keeps open() from returning, so the work is done by a timer that ticks inside
    // the dialog's own event loop. Once a visible T is the active modal widget, look reads it and
    // reject() ends that loop, which lets open() return.
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || seen)
            return;
        // Set before look runs, because look may itself spin the event loop, as the QTRY_VERIFY in
        // saveDialog does. Later ticks would otherwise enter look a second time on the same
        // dialog.
        seen = true;
        look(dialog);
        dialog->reject();
    });
    poll.start(10);
    open();
    // Catches an open() that returned without a T having been seen. A failure here leaves this
    // function but not the slot that called it, which goes on to its own checks.
    QVERIFY(seen);
}

} // namespace

class TestQtTexts final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Without an English system locale the Russian texts would prove nothing, so this is
        // checked before the setup. When initTestCase fails, Qt Test runs none of the other slots.
        QCOMPARE(QLocale::system().language(), QLocale::English);
        common::setupApplication(*qApp);
    }

    void textBoxMenu_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("box");
        QTest::newRow("roster, names") << "roster"
                                       << "Text1";
        QTest::newRow("gradebook, teacher") << "gradebook"
                                            << "Text1";
        QTest::newRow("gradebook, marks") << "gradebook"
                                          << "Text3";
        QTest::newRow("monitor, year") << "monitor"
                                       << "Combo6";
    }

    void textBoxMenu()
    {
        QFETCH(QString, program);
        QFETCH(QString, box);
        QTemporaryDir dir;
        const auto window = programWindow(program, std::make_shared<store::FolderStore>(dir.path()));
        QWidget *control = window->findChild<QWidget *>(box);
        QVERIFY(control);
        // The text menu of a combo box belongs to the line edit inside it. A combo box that can't
        // be edited has none, so control becomes null, both casts below fail and QVERIFY(menu)
        // reports it.
        if (auto *combo = qobject_cast<QComboBox *>(control))
            control = combo->lineEdit();
        // The caller owns the menu that createStandardContextMenu returns. Declared after the
        // window, it is destroyed before the box it was made for.
        std::unique_ptr<QMenu> menu;
        if (auto *line = qobject_cast<QLineEdit *>(control))
            menu.reset(line->createStandardContextMenu());
        else if (auto *text = qobject_cast<QPlainTextEdit *>(control))
            menu.reset(text->createStandardContextMenu());
        QVERIFY(menu);
        QCOMPARE(actionTexts(menu->actions()),
                 QStringList({u"&Отменить действие"_s, u"&Повторить действие"_s, u"&Вырезать"_s, u"&Копировать"_s,
                              u"В&ставить"_s, u"Удалить"_s, u"Выделить всё"_s}));
    }

    void saveDialog()
    {
        QTemporaryDir dir;
        // Gives the dialog's file model a folder whose type can be asked for.
        QVERIFY(QDir(dir.path()).mkdir(u"копии"_s));
        // The starting text is not empty, so the last check passes only if askSavePath returned
        // and gave an empty path for the rejected dialog.
        QString path = u"not asked"_s;
        QStringList labels;
        QStringList buttons;
        QString folderType;
        whileOpen<QFileDialog>(
            [&] {
                path = monitor::askSavePath(nullptr, u"SaveReportDialog"_s, u"Сохранить отчёт"_s,
                                            {u"Таблица CSV (*.csv)"_s}, dir.filePath(u"отчёт.csv"_s));
            },
            [&](QFileDialog *dialog) {
                // These are the object names Qt gives the labels of its own widget dialog; the
                // platform's native dialog has no such children to find.
                for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                    labels.append(dialog->findChild<QLabel *>(QLatin1String(name))->text());
                for (const QPushButton *button : dialog->findChildren<QPushButton *>())
                    buttons.append(button->text());
                // The Type column of a folder, once the dialog has looked at it.
                auto *model = dialog->findChild<QFileSystemModel *>();
                QVERIFY(model);
                const QModelIndex folder = model->index(dir.filePath(u"копии"_s));
                // The model gathers file details in the background, so the type may still be empty
                // at first. The wait runs the event loop until it arrives or the time runs out.
                QTRY_VERIFY(!model->type(folder).isEmpty());
                folderType = model->type(folder);
            });
        // The texts were copied out while the dialog was open, so nothing here touches its widgets
        // after it has closed.
        QCOMPARE(labels, QStringList({u"Перейти к:"_s, u"&Имя файла:"_s, u"Типы файлов:"_s}));
        QCOMPARE(buttons, QStringList({u"&Сохранить"_s, u"Отмена"_s}));
        QCOMPARE(folderType, u"Папка"_s);
        QVERIFY(path.isEmpty());
    }

    void printPreview()
    {
        QStringList actions;
        whileOpen<QPrintPreviewDialog>(
            [] { monitor::previewPrint(nullptr, u"PrintPreview"_s, u"отчёт"_s, [](QPrinter *) {}); },
            [&](QPrintPreviewDialog *preview) { actions = actionTexts(preview->findChildren<QAction *>()); });
        // The preview has more actions than these four, so each is looked up in the list instead
        // of comparing the whole list. A failure prints the texts that were found.
        for (const QString &text : {u"Следующая страница"_s, u"Альбомная"_s, u"Параметры страницы"_s, u"Печать"_s})
            QVERIFY2(actions.contains(text), qPrintable(actions.join(u", "_s)));
    }
};

int main(int argc, char *argv[])
{
    // An English desktop: Qt's texts are Russian all the same.
    qputenv("LC_ALL", "en_US.UTF-8");
    // Both variables must be set before the application object is made and Qt looks at the locale.
    // That is why main is written out: the one from QTEST_MAIN makes the application itself and
    // leaves no place for this.
    qputenv("LANGUAGE", "en_US");
    QApplication app(argc, argv);
    TestQtTexts test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_qttexts.moc"
