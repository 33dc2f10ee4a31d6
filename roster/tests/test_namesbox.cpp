/*
 * Puts names into the names box by CSV import and by clipboard paste, then reads back the box, the
 * messages shown and, where a list is recorded, the class box and the bytes of spisok.txt. A test
 * sets the year and class first, brings the table in, takes the messages this caused, and presses
 * the record button last, because an import alone must leave the record file untouched. The tests
 * share one temporary folder and one message catcher, so a message left untaken or a record file
 * left behind would reach the next test.
 */
#include "roster/rosterwindow.h"

#include "common/appsetup.h"
#include "roster/tests/rosterform.h"
#include "store/folderstore.h"
#include "tests/support/messageboxes.h"
#include "tests/support/testfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

// Names into the box from a table: a CSV file through Импорт…, and cells
// of a real LibreOffice Calc sheet pasted as Calc puts them on the clipboard.
namespace {

// Given to the form in place of the current date, so the years on offer do not depend on the day
// of the run; October 2012 lies in the year 2012-2013 typed below.
const QDate kImportDay(2012, 10, 3);

// A sheet of the regional journal's kind: a title, the header, two classes,
// an empty row, a date and a note with a ";" and a line break.
const QString kSheet = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       u"<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       u"xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                       u"xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
                       u"office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
                       u"<office:body><office:spreadsheet><table:table table:name=\"Лист1\">%1"
                       u"</table:table></office:spreadsheet></office:body></office:document>\n"_s;

// Chooses the cell type from the text alone: "2005-02-01" becomes a date, "1" a number, and "7А" a
// string, since it has neither a hyphen nor a length of one. The text goes into the XML unescaped,
// so a cell must not contain & or <.
QString sheetRow(const QStringList &cells)
{
    QString row = u"<table:table-row>"_s;
    for (const QString &cell : cells) {
        // Tested first because front() may not be called on an empty string. The empty element
        // still holds its column, so later cells do not shift left.
        if (cell.isEmpty()) {
            row += u"<table:table-cell/>"_s;
        } else if (cell.front().isDigit() && cell.contains(u'-')) {
            row += u"<table:table-cell office:value-type=\"date\" office:date-value=\"%1\"><text:p>%1</text:p>"
                   u"</table:table-cell>"_s.arg(cell);
        } else if (cell.front().isDigit() && cell.size() == 1) {
            row += u"<table:table-cell office:value-type=\"float\" office:value=\"%1\"><text:p>%1</text:p>"
                   u"</table:table-cell>"_s.arg(cell);
        } else {
            // A line break inside a cell is written as separate paragraphs: "прибыла; из 6Б\nв
            // мае" gives two.
            QString paragraphs;
            for (const QString &line : cell.split(u'\n'))
                paragraphs += u"<text:p>%1</text:p>"_s.arg(line);
            row += u"<table:table-cell office:value-type=\"string\">%1</table:table-cell>"_s.arg(paragraphs);
        }
    }
    return row + u"</table:table-row>"_s;
}

} // namespace

class TestNamesBox final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { common::setupApplication(*qApp); }
    // A failed check here keeps the test function from running, so no test works without its
    // folder.
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        QCOMPARE(m_warnings.oddBoxes(), QStringList());
        m_warnings.take();
        // The result is ignored, since a test that records nothing leaves no file to remove.
        QFile::remove(m_dir.filePath(u"spisok.txt"_s));
    }

    // Импорт… of a windows-1251 file; the class's letter set aside; ЗАПИСЬ
    // then records the list as typed.
    void importsAFile()
    {
        const QString csv = m_dir.filePath(u"7а.csv"_s);
        // Of the three pupils Котов is in 7Б, so with 7А typed two names must remain. The
        // patronymics are in the file, but the box for them is left unticked and they must not
        // appear.
        QVERIFY(writeBytes(csv,
                           cp(u"Фамилия;Имя;Отчество;Класс\r\nОрлова;Анна;Сергеевна;7А\r\nКотов;Лев;;7Б\r\n"
                              u"Белов;Илья;Петрович;7А\r\n"_s)));
        Form form(m_dir.path(), kImportDay);
        form.year()->setEditText(u"2012-2013"_s);
        form.classBox()->setEditText(u"7А"_s);
        // A draft in the box is what makes the import ask before replacing.
        form.control<QPlainTextEdit>("Text1")->setPlainText(u"Черновик"_s);
        // Set before the call, because the question comes up inside importFile().
        m_warnings.answer(QMessageBox::Yes);
        form.window.importFile(csv);
        QCOMPARE(m_warnings.takeQuestions(), QStringList{u"В поле набраны имена. Заменить их именами из таблицы?"_s});
        QCOMPARE(m_warnings.take(),
                 QStringList{u"Взяты учащиеся 7А класса. Буква класса «А» в файле списков не "
                             u"хранится: список записывается как 7 класс."_s});
        QCOMPARE(form.window.namesText(), u"Орлова Анна\r\nБелов Илья"_s);
        QCOMPARE(form.control<QComboBox>("Combo2")->currentText(), u"7"_s);
        // "<missing>" stands for a file that does not exist: the import has filled the box but
        // written nothing.
        QCOMPARE(fileBytes(m_dir.filePath(u"spisok.txt"_s)), QByteArray("<missing>"));
        QTest::mouseClick(form.control<QPushButton>("Command1"), Qt::LeftButton);
        QCOMPARE(m_warnings.take(), QStringList());
        // The numbers run 0701, 0702 over the names taken, so the pupil left out leaves no gap.
        QCOMPARE(fileBytes(m_dir.filePath(u"spisok.txt"_s)), cp(u"|2012-2013;0701Орлова Анна,0702Белов Илья,|\r\n"_s));
    }

    // A sheet made in Calc, copied as Calc copies cells (tab-separated,
    // quoted where needed), pasted with Ctrl+V into the names box.
    void pastesCellsFromCalc()
    {
        QStandardPaths::setTestModeEnabled(true);
        const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
        if (soffice.isEmpty())
            QSKIP("LibreOffice Calc is not installed (soffice not found): apt-get install libreoffice-calc-nogui, "
                  "as scripts/deps.sh does");
        // The title is row 1 and the header row 2, so the row without cells is row 5, the number
        // expected in the note further down.
        const QString rows = sheetRow({u"Список обучающихся"_s})
            + sheetRow({u"№"_s, u"Обучающийся"_s, u"Дата рождения"_s, u"Класс"_s, u"Примечание"_s})
            + sheetRow({u"1"_s, u"Орлова Анна Сергеевна"_s, u"2005-02-01"_s, u"7А"_s, u"прибыла; из 6Б\nв мае"_s})
            + sheetRow({u"2"_s, u"Котов Лев Ильич"_s, u"2005-03-04"_s, u"7Б"_s, QString()}) + sheetRow({})
            + sheetRow({u"3"_s, u"Ёлкин Пётр Олегович"_s, u"2005-05-06"_s, u"7А"_s, QString()});
        // A .fods sheet is a single plain XML file, so it can be written as text without building
        // a zip archive.
        const QString sheet = m_dir.filePath(u"journal.fods"_s);
        QVERIFY(writeBytes(sheet, kSheet.arg(rows).toUtf8()));

        // Calc's text of copied cells: tab, quote ", UTF-8.
        const QString out = m_dir.filePath(u"copied"_s);
        QProcess calc;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Added to a copy of the environment, so only the soffice process sees it; it has to be
        // set before start().
        environment.insert(u"LANG"_s, u"ru_RU.UTF-8"_s);
        calc.setProcessEnvironment(environment);
        calc.setProcessChannelMode(QProcess::MergedChannels);
        // A profile of its own inside the temporary folder keeps the run apart from the user's
        // settings and from an office already open, which could otherwise take over the command.
        calc.start(soffice,
                   {u"--headless"_s, u"--norestore"_s,
                    u"-env:UserInstallation="_s + QUrl::fromLocalFile(m_dir.filePath(u"profile"_s)).toString(),
                    u"--convert-to"_s, u"csv:Text - txt - csv (StarCalc):9,34,76,1"_s, u"--outdir"_s, out, sheet});
        // Waits up to two minutes. The output is read before the check so that a failure can show
        // what soffice said.
        const bool finished = calc.waitForFinished(120000);
        const QString said = QString::fromLocal8Bit(calc.readAll());
        QVERIFY2(finished && calc.exitCode() == 0, qPrintable(said));
        const QByteArray copied = fileBytes(out + u"/journal.csv"_s);
        // Either line ending passes inside the quoted cell. Without this check the paste could
        // succeed on text that no longer holds the quoted semicolon and line break it is meant to
        // try.
        QVERIFY2(copied.contains("\"прибыла; из 6Б\nв мае\"") || copied.contains("\"прибыла; из 6Б\r\nв мае\""),
                 copied.constData());

        Form form(m_dir.path(), kImportDay);
        QVERIFY(form.active);
        form.year()->setEditText(u"2012-2013"_s);
        form.classBox()->setEditText(u"7А"_s);
        form.control<QCheckBox>("Patronymic")->setChecked(true);
        auto *mime = new QMimeData;
        mime->setText(QString::fromUtf8(copied));
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(mime);
        auto *names = form.control<QPlainTextEdit>("Text1");
        // The click goes to the viewport, the child widget that receives mouse events in a scroll
        // area; the key goes to the edit itself.
        QTest::mouseClick(names->viewport(), Qt::LeftButton);
        QTest::keyClick(names, Qt::Key_V, Qt::ControlModifier);
        // Both notes arrive in one message, one per line, and no question precedes them because
        // the box was empty.
        QCOMPARE(m_warnings.take(),
                 QStringList{u"Пустые строки таблицы пропущены: строка 5.\nВзяты учащиеся 7А класса. Буква класса «А» "
                             u"в файле списков не хранится: список записывается как 7 класс."_s});
        QCOMPARE(form.window.namesText(), u"Орлова Анна Сергеевна\r\nЁлкин Пётр Олегович"_s);
        QCOMPARE(form.control<QComboBox>("Combo2")->currentText(), u"7"_s);
        QTest::mouseClick(form.control<QPushButton>("Command1"), Qt::LeftButton);
        QCOMPARE(m_warnings.take(), QStringList());
        QCOMPARE(fileBytes(m_dir.filePath(u"spisok.txt"_s)),
                 cp(u"|2012-2013;0701Орлова Анна Сергеевна,0702Ёлкин Пётр Олегович,|\r\n"_s));
    }

    // Lines pasted with Ctrl+V under a heading: the names go in, the
    // heading does not.
    void pastesUnderAHeading_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QStringList>("told");
        // An unknown title is set aside and reported, while the known header of the next row is
        // dropped silently. Both rows must leave the same two names.
        QTest::newRow("a title line") << u"Список 7А класса\nОрлова Анна\nБелов Илья\n"_s
                                      << QStringList{u"Первая строка таблицы «Список 7А класса» похожа на заголовок и "
                                                     u"не взята."_s};
        QTest::newRow("cells under ФИО ученика")
            << u"№\tФИО ученика\n1\tОрлова Анна\n2\tБелов Илья\n"_s << QStringList();
    }
    void pastesUnderAHeading()
    {
        QFETCH(QString, pasted);
        QFETCH(QStringList, told);
        Form form(m_dir.path(), kImportDay);
        QVERIFY(form.active);
        auto *mime = new QMimeData;
        mime->setText(pasted);
        QGuiApplication::clipboard()->setMimeData(mime);
        auto *names = form.control<QPlainTextEdit>("Text1");
        QTest::mouseClick(names->viewport(), Qt::LeftButton);
        QTest::keyClick(names, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_warnings.take(), told);
        QCOMPARE(form.window.namesText(), u"Орлова Анна\r\nБелов Илья"_s);
    }

private:
    // Lives as long as the test object, so the CSV file, the sheet and the office profile stay
    // until the end; only spisok.txt is cleared between tests.
    QTemporaryDir m_dir;
    MessageBoxCatcher m_warnings;
};

// Creates a full QApplication, which the widgets and the clipboard need.
QTEST_MAIN(TestNamesBox)
#include "test_namesbox.moc"
