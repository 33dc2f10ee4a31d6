// Developer tool: writes a generated school's spisok.txt and uhet.txt.
// schoolgen [--seed N] [--size 50M | --years N] [options] <directory>
#include "tools/schoolgen.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <optional>

namespace {

// "50M", "300K", "1000": bytes.
std::optional<qint64> readSize(QString text)
{
    // Doubles as the sign that a suffix was found: at 1 the text is all digits, otherwise the last
    // character is cut before parsing. The units are decimal, so "50M" becomes "50", then 50 *
    // 1000000 = 50000000.
    qint64 unit = 1;
    if (text.endsWith(u'K', Qt::CaseInsensitive))
        unit = 1000;
    else if (text.endsWith(u'M', Qt::CaseInsensitive))
        unit = 1000 * 1000;
    if (unit != 1)
        text.chop(1);
    // A bare "K" or "M" is empty after the cut and fails to parse, so it gives nullopt just as a
    // negative number does. Zero is accepted.
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n * unit;
}

// Both bounds are inclusive. Text that is not a number and a number out of range give the same
// nullopt, so the caller can test for either with one check.
std::optional<int> readInt(const QString &text, int lo, int hi)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < lo || n > hi)
        return std::nullopt;
    return n;
}

} // namespace

// Parses the options, checks them together, then generates the whole school in memory and writes
// it. Exits with 2 for a bad command line, 1 when writing fails and 0 on success.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a generated school's spisok.txt and uhet.txt."));
    parser.addHelpOption();
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed (default 1)."), QStringLiteral("n"),
                                  QStringLiteral("1"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Add school years until uhet.txt holds this many bytes "
                                                 "(suffix K or M; default 1M)."),
                                  QStringLiteral("bytes"), QStringLiteral("1M"));
    // The default 0 is passed on unchanged and leaves the number of years to be set by the target
    // size; any other value fixes the number.
    const QCommandLineOption years(QStringLiteral("years"), QStringLiteral("Exactly this many school years."),
                                   QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption firstYear(QStringLiteral("first-year"),
                                       QStringLiteral("Start of the first school year (default 2010)."),
                                       QStringLiteral("yyyy"), QStringLiteral("2010"));
    // The upper limit in the help text comes from the same function as the range check below, so
    // the two stay in step when the pool grows.
    const QCommandLineOption subjects(
        QStringLiteral("subjects"),
        QStringLiteral("Number of subjects, 1-%1 (default 12).").arg(schoolgen::subjectPoolSize()), QStringLiteral("n"),
        QStringLiteral("12"));
    const QCommandLineOption teachers(
        QStringLiteral("teachers"),
        QStringLiteral("Number of teachers, 1-%1 (default 20).").arg(schoolgen::teacherPoolSize()), QStringLiteral("n"),
        QStringLiteral("20"));
    const QCommandLineOption maxHours(QStringLiteral("max-hours"),
                                      QStringLiteral("No pupil has more entries than the lessons planned at "
                                                     "this many hours a week (default 3)."),
                                      QStringLiteral("h"), QStringLiteral("3"));
    const QCommandLineOption alternate(QStringLiteral("alternate-years"),
                                       QStringLiteral("Write the sheets of neighbouring years in turn."));
    parser.addOptions({seed, size, years, firstYear, subjects, teachers, maxHours, alternate});
    parser.addPositionalArgument(QStringLiteral("directory"), QStringLiteral("Where to write the two files."));
    // Ends the program itself for --help and for unknown options, so the code below runs only
    // after a successful parse.
    parser.process(app);

    const QStringList dirs = parser.positionalArguments();
    // Written only by the seed's conversion, which fails for text that is not a number or is above
    // 4294967295. The other values carry their failure in their own optional.
    bool ok = false;
    schoolgen::Options options;
    options.seed = parser.value(seed).toUInt(&ok);
    const auto targetBytes = readSize(parser.value(size));
    // The limits belong together: 9998 is the last start whose school year still has four-digit
    // years (9998-9999), and 8999 is the number of starts from 1000 to 9998.
    const auto yearCount = readInt(parser.value(years), 0, 8999);
    const auto first = readInt(parser.value(firstYear), 1000, 9998);
    const auto subjectCount = readInt(parser.value(subjects), 1, schoolgen::subjectPoolSize());
    const auto teacherCount = readInt(parser.value(teachers), 1, schoolgen::teacherPoolSize());
    const auto hours = readInt(parser.value(maxHours), 1, 7);
    // Must come before the dereferences below and before dirs.first(), which need filled optionals
    // and exactly one directory.
    if (dirs.size() != 1 || !ok || !targetBytes || !yearCount || !first || !subjectCount || !teacherCount || !hours) {
        err << parser.helpText();
        return 2;
    }
    options.targetBytes = *targetBytes;
    options.years = *yearCount;
    options.firstYear = *first;
    options.subjects = *subjectCount;
    options.teachers = *teacherCount;
    options.maxHours = *hours;
    options.alternateYears = parser.isSet(alternate);

    const schoolgen::School school = schoolgen::generate(options);
    const QString error = schoolgen::writeSchool(school, dirs.first());
    if (!error.isEmpty()) {
        err << error << Qt::endl;
        return 1;
    }
    // The two-argument arg() fills %1 and %2 in one step, and each later call takes the lowest
    // number left, so the order of the calls must follow the text. Taking the first and last year
    // relies on generate() making at least one.
    QTextStream(stdout) << QStringLiteral("%1 .. %2: %3 sheets, uhet.txt %4 bytes, spisok.txt %5 bytes")
                               .arg(school.years.first(), school.years.last())
                               .arg(school.sheets.size())
                               .arg(school.gradeBook.size())
                               .arg(school.classLists.size())
                        << Qt::endl;
    return 0;
}
