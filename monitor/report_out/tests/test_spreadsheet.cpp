#include "common/appsetup.h"
#include "tests/support/monitorfixture.h"
#include "tests/support/testfiles.h"
#include "tests/support/workedschool.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <locale.h>

using namespace Qt::StringLiterals;

// The worked class copied and saved, read back by LibreOffice Calc in a
// Russian locale: every number a numeric cell with its value, every text a
// text cell, in the grid's eleven columns.
namespace {

using Row = QVariantList; // a double is a numeric cell, a string a text cell

// The header, then the class rows.
const QList<Row> kWorkedClass = [] {
    Row header;
    for (const QString &caption : workedschool::classHeaders())
        header.append(caption);
    return QList<Row>{header} + workedschool::classRows();
}();

// One cell of a sheet as Calc stored it.
struct SheetCell
{
    QString type; // office:value-type: "float", "string", or empty
    QString text;
    double value = 0;
};
using SheetRow = QList<SheetCell>;

// The text of a text:p, its runs of spaces (text:s) included.
QString paragraphText(QXmlStreamReader &xml)
{
    QString text;
    while (xml.readNext() != QXmlStreamReader::Invalid && !(xml.isEndElement() && xml.qualifiedName() == u"text:p")) {
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement() && xml.qualifiedName() == u"text:s") {
            const auto count = xml.attributes().value(u"text:c"_s);
            text += QString(count.isEmpty() ? 1 : count.toInt(), u' ');
        }
    }
    return text;
}

// How many times a cell or row stands, up to a bound: empty ones repeat to
// the sheet's edge.
int repeats(const QXmlStreamAttributes &attributes, const QString &name)
{
    return std::clamp(attributes.value(name).toInt(), 1, 64);
}

// The rows of the first sheet of a flat ODF spreadsheet, without the empty
// cells at the end of a row and the empty rows at the end.
QList<SheetRow> readSheet(const QString &path)
{
    QList<SheetRow> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()
           && !(xml.readNext() == QXmlStreamReader::StartElement && xml.qualifiedName() == u"table:table")) {}
    SheetRow row;
    int rowRepeats = 1;
    int cellRepeats = 0; // the copies of the last cell, which its text fills
    while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::EndElement && xml.qualifiedName() == u"table:table")) {
        const auto name = xml.qualifiedName();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.isStartElement() && name == u"table:table-row") {
            row.clear();
            rowRepeats = repeats(attributes, u"table:number-rows-repeated"_s);
        } else if (xml.isStartElement() && (name == u"table:table-cell" || name == u"table:covered-table-cell")) {
            const SheetCell cell{attributes.value(u"office:value-type"_s).toString(),
                                 {},
                                 attributes.value(u"office:value"_s).toDouble()};
            cellRepeats = repeats(attributes, u"table:number-columns-repeated"_s);
            for (int i = 0; i < cellRepeats; ++i)
                row.append(cell);
        } else if (xml.isStartElement() && name == u"text:p" && !row.isEmpty()) {
            const QString text = paragraphText(xml);
            for (qsizetype i = row.size() - cellRepeats; i < row.size(); ++i)
                row[i].text += (row[i].text.isEmpty() ? QString() : u"\n"_s) + text;
        } else if (xml.isEndElement() && name == u"table:table-row") {
            while (!row.isEmpty() && row.last().type.isEmpty() && row.last().text.isEmpty())
                row.removeLast();
            for (int i = 0; i < rowRepeats; ++i)
                rows.append(row);
        }
    }
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

QString describe(const SheetCell &cell)
{
    return cell.type == u"float"
        ? QStringLiteral("number %1").arg(cell.value)
        : QStringLiteral("%1 \"%2\"").arg(cell.type.isEmpty() ? u"empty"_s : cell.type, cell.text);
}

QString describe(const QVariant &expected)
{
    return expected.typeId() == QMetaType::Double ? QStringLiteral("number %1").arg(expected.toDouble())
                                                  : QStringLiteral("string \"%1\"").arg(expected.toString());
}

// HTML folds runs of spaces ("7  ----" reads as "7 ----").
bool matches(const SheetCell &cell, const QVariant &expected, bool spacesFolded)
{
    if (expected.typeId() == QMetaType::Double)
        return cell.type == u"float" && cell.value == expected.toDouble();
    const QString text = expected.toString();
    return cell.type == u"string" && cell.text == (spacesFolded ? text.simplified() : text);
}

} // namespace

class TestSpreadsheet final : public QObject, private MonitorFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        common::setupApplication(*qApp);
        QStandardPaths::setTestModeEnabled(true);
        m_soffice = QStandardPaths::findExecutable(u"soffice"_s);
        if (m_soffice.isEmpty())
            QSKIP("LibreOffice Calc is not installed (soffice not found): apt-get install libreoffice-calc-nogui, "
                  "as scripts/deps.sh does");
#ifdef Q_OS_UNIX
        locale_t russian = newlocale(LC_ALL_MASK, "ru_RU.UTF-8", locale_t(0));
        QVERIFY2(russian, "the locale ru_RU.UTF-8 is not generated (scripts/deps.sh generates it)");
        freelocale(russian);
#endif

        // The worked class, copied and saved as a teacher would.
        openWindow();
        setText("Combo6", u"2010-2011"_s);
        setText("Combo8", u"Петрова"_s);
        setText("Combo7", u"Алгебра"_s);
        setText("Combo2", u"1"_s);
        setText("Combo3", u"2"_s);
        pickClass(u"7"_s);
        click("Command1");
        QVERIFY(m_window->shownReport());
        QVERIFY(m_window->saveReportTo(m_dir->filePath(u"отчёт.csv"_s)));
        QTest::keyClick(m_window.get(), Qt::Key_C, Qt::ControlModifier);
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied && copied->hasText() && copied->hasHtml());
        // The clipboard's types as files of their kind.
        QVERIFY(writeBytes(m_dir->filePath(u"отчёт.tsv"_s), copied->text().toUtf8()));
        QVERIFY(writeBytes(m_dir->filePath(u"отчёт.html"_s), copied->html().toUtf8()));
        m_window.reset();
    }

    // The import options Calc starts with: for a file opened by a
    // double-click, separators comma, semicolon and tab, the character set of
    // the system unless a byte-order mark says otherwise; for pasted text
    // (Unicode), tab alone and special numbers detected; for pasted HTML its
    // HTML import.
    void readsTheWorkedClass_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("spacesFolded");
        QTest::newRow("saved CSV") << u"отчёт.csv"_s << u"Text - txt - csv (StarCalc):44/59/9,34,,1,,0,false,false"_s
                                   << false;
        QTest::newRow("copied text") << u"отчёт.tsv"_s << u"Text - txt - csv (StarCalc):9,34,76,1,,0,false,true"_s
                                     << false;
        QTest::newRow("copied HTML") << u"отчёт.html"_s << u"HTML (StarCalc)"_s << true;
    }
    void readsTheWorkedClass()
    {
        QFETCH(QString, file);
        QFETCH(QString, filter);
        QFETCH(bool, spacesFolded);
        const QString out = m_dir->filePath(u"from-"_s + QFileInfo(file).suffix());
        QProcess soffice;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &name : {u"LC_ALL"_s, u"LC_NUMERIC"_s, u"LC_CTYPE"_s, u"LANGUAGE"_s})
            environment.remove(name);
        environment.insert(u"LANG"_s, u"ru_RU.UTF-8"_s);
        soffice.setProcessEnvironment(environment);
        soffice.setProcessChannelMode(QProcess::MergedChannels);
        soffice.start(m_soffice,
                      {u"--headless"_s, u"--norestore"_s,
                       u"-env:UserInstallation="_s + QUrl::fromLocalFile(m_dir->filePath(u"profile"_s)).toString(),
                       u"--infilter="_s + filter, u"--convert-to"_s, u"fods"_s, u"--outdir"_s, out,
                       m_dir->filePath(file)});
        const bool finished = soffice.waitForFinished(120000);
        const QString said = QString::fromLocal8Bit(soffice.readAll());
        QVERIFY2(finished && soffice.exitCode() == 0, qPrintable(said));
        const QString sheet = out + u'/' + QFileInfo(file).completeBaseName() + u".fods"_s;
        const QList<SheetRow> rows = readSheet(sheet);
        QVERIFY2(!rows.isEmpty(), qPrintable(sheet + u" holds no table; soffice said: "_s + said));

        QCOMPARE(rows.size(), kWorkedClass.size());
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const Row &expected = kWorkedClass.at(r);
            QVERIFY2(rows.at(r).size() == expected.size(),
                     qPrintable(QStringLiteral("row %1: %2 cells").arg(r + 1).arg(rows.at(r).size())));
            for (qsizetype c = 0; c < expected.size(); ++c) {
                const SheetCell &cell = rows.at(r).at(c);
                QVERIFY2(matches(cell, expected.at(c), spacesFolded),
                         qPrintable(QStringLiteral("row %1, column %2: %3, not %4")
                                        .arg(r + 1)
                                        .arg(c + 1)
                                        .arg(describe(cell), describe(expected.at(c)))));
            }
        }
    }

private:
    QString m_soffice;
};

QTEST_MAIN(TestSpreadsheet)
#include "test_spreadsheet.moc"
