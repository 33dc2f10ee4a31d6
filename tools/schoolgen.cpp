/*
 * Makes up a school year by year and renders it as the windows-1251 bytes of two text files, the
 * class lists and the grade book. generate() clamps the options, deals out the teachers, then for
 * each year moves the classes up, writes their lists and fills their sheets in shuffled order; at
 * the end it joins the years into one book, and writeSchool() puts both files on disk. All random
 * draws come from one seeded engine held by the generator. The order and number of draws are
 * therefore part of the result: a draw added, removed or moved changes whatever is drawn after it.
 */
#include "tools/schoolgen.h"

#include "store/codepage1251.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <random>

namespace schoolgen {

namespace {

constexpr int kFirstClass = 5;
constexpr int kLastClass = 11;
// Seven classes; class c is kept at index c - kFirstClass, so class 10 is at index 5.
constexpr int kClassCount = kLastClass - kFirstClass + 1;
constexpr int kMinPupils = 15;
// Pupil numbers are written with two digits, so this has to stay below 100.
constexpr int kMaxPupils = 30;

// Both ends of the range of classes are included.
struct SubjectInfo
{
    const char16_t *name;
    int fromClass;
    int toClass;
};

// The first subjects are taught in every class, so every class has sheets
// whatever the number of subjects.
constexpr std::array<SubjectInfo, 16> kSubjects = {{
    {u"Математика", 5, 11},
    {u"Русский язык", 5, 11},
    {u"Литература", 5, 11},
    {u"История", 5, 11},
    {u"Английский язык", 5, 11},
    {u"Биология", 5, 11},
    {u"География", 5, 11},
    {u"Физика", 7, 11},
    {u"Химия", 8, 11},
    {u"Информатика", 7, 11},
    {u"Обществознание", 6, 11},
    {u"Физическая культура", 5, 11},
    {u"Музыка", 5, 8},
    {u"Технология", 5, 8},
    {u"ИЗО", 5, 7},
    {u"ОБЖ", 8, 11},
}};

// Names that begin other names (Иванов / Иванова) on purpose.
constexpr std::array<const char16_t *, 30> kTeachers = {
    u"Иванов",  u"Иванова",  u"Смирнова",  u"Кузнецов", u"Попова",   u"Соколов",     u"Соколова",  u"Лебедева",
    u"Козлов",  u"Новикова", u"Морозов",   u"Петрова",  u"Волков",   u"Волкова",     u"Соловьева", u"Васильев",
    u"Зайцева", u"Павлов",   u"Семенова",  u"Голубев",  u"Голубева", u"Виноградова", u"Богданов",  u"Воробьева",
    u"Федоров", u"Федорова", u"Михайлова", u"Беляев",   u"Тарасова", u"Белов",
};

// Male forms; the female form adds "а".
constexpr std::array<const char16_t *, 60> kSurnames = {
    u"Иванов",    u"Смирнов",    u"Кузнецов", u"Попов",     u"Соколов",  u"Лебедев",  u"Козлов",   u"Новиков",
    u"Морозов",   u"Петров",     u"Волков",   u"Соловьев",  u"Васильев", u"Зайцев",   u"Павлов",   u"Семенов",
    u"Голубев",   u"Виноградов", u"Богданов", u"Воробьев",  u"Федоров",  u"Михайлов", u"Беляев",   u"Тарасов",
    u"Белов",     u"Комаров",    u"Орлов",    u"Киселев",   u"Макаров",  u"Андреев",  u"Ковалев",  u"Ильин",
    u"Гусев",     u"Титов",      u"Кузьмин",  u"Кудрявцев", u"Баранов",  u"Куликов",  u"Алексеев", u"Степанов",
    u"Яковлев",   u"Сорокин",    u"Сергеев",  u"Романов",   u"Захаров",  u"Борисов",  u"Королев",  u"Герасимов",
    u"Пономарев", u"Григорьев",  u"Лазарев",  u"Медведев",  u"Ершов",    u"Никитин",  u"Соболев",  u"Рябов",
    u"Поляков",   u"Цветков",    u"Данилов",  u"Жуков",
};

// The length of a name table is the bound of a draw, so adding or removing a name changes the
// pupils that a given seed produces.
constexpr std::array<const char16_t *, 30> kGirlNames = {
    u"Анна",      u"Мария", u"Елена",   u"Ольга",     u"Наталья",  u"Татьяна", u"Ирина",  u"Светлана",
    u"Екатерина", u"Юлия",  u"Дарья",   u"Анастасия", u"Полина",   u"Софья",   u"Алиса",  u"Виктория",
    u"Ксения",    u"Алина", u"Вера",    u"Надежда",   u"Любовь",   u"Галина",  u"Марина", u"Кристина",
    u"Валерия",   u"Арина", u"Варвара", u"Елизавета", u"Василиса", u"Милана",
};

constexpr std::array<const char16_t *, 30> kBoyNames = {
    u"Александр", u"Алексей",  u"Андрей",  u"Антон",    u"Артем",  u"Борис",      u"Вадим",   u"Василий",
    u"Виктор",    u"Владимир", u"Глеб",    u"Григорий", u"Даниил", u"Денис",      u"Дмитрий", u"Евгений",
    u"Егор",      u"Иван",     u"Игорь",   u"Илья",     u"Кирилл", u"Константин", u"Максим",  u"Матвей",
    u"Михаил",    u"Никита",   u"Николай", u"Олег",     u"Павел",  u"Роман",
};

// Chances, per mille, of the grades 5, 4, 3, 2, 1 for a pupil who is
// excellent, good, average or weak.
constexpr std::array<std::array<int, 5>, 4> kGradeChances = {{
    {650, 280, 60, 8, 2},
    {300, 480, 190, 25, 5},
    {100, 330, 460, 95, 15},
    {30, 170, 520, 250, 30},
}};

// Copied from year to year as the class moves up, so a pupil keeps the same ability and absence.
// The name and its bytes have to be set together.
struct Pupil
{
    QString name;
    QByteArray bytes; // the name in windows-1251
    int ability = 0;  // row of kGradeChances
    int absence = 0;  // chance of a missed lesson, per mille
};

using ClassList = QList<Pupil>;

QByteArray cp(QStringView text)
{
    // Every text of this generator is Cyrillic or ASCII.
    return *cp1251::encode(text);
}

// Draws from the engine with fixed arithmetic of our own, so the results do
// not depend on how a standard library implements its distributions.
class Draw final
{
public:
    explicit Draw(std::uint32_t seed)
        : m_engine(seed)
    {}

    // Uniform in 0 .. n-1, without modulo bias.
    int below(int n)
    {
        const std::uint32_t range = static_cast<std::uint32_t>(n);
        // The largest multiple of n that fits; draws from there on are thrown away. For n = 1000
        // the limit is 4294967000, so each remainder has exactly 4294967 values behind it. n must
        // be positive, as zero would divide by zero.
        const std::uint32_t limit = UINT32_MAX - UINT32_MAX % range;
        std::uint32_t x = 0;
        do
            x = static_cast<std::uint32_t>(m_engine());
        while (x >= limit);
        return static_cast<int>(x % range);
    }
    // Both ends can come up: between(15, 30) is 15 + below(16). hi must not be less than lo.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int perMille) { return below(1000) < perMille; }

private:
    std::mt19937 m_engine;
};

// Scatters neighbouring inputs with unsigned arithmetic that wraps. It takes nothing from the
// engine, so the same input gives the same answer whenever it is asked.
std::uint64_t mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

Pupil newPupil(Draw &draw)
{
    Pupil p;
    const bool girl = draw.below(2) == 1;
    QString surname = QString::fromUtf16(kSurnames[draw.below(int(kSurnames.size()))]);
    if (girl)
        surname += u'а';
    // Just one branch is evaluated, so a girl and a boy both cost one call of below() here.
    const char16_t *first =
        girl ? kGirlNames[draw.below(int(kGirlNames.size()))] : kBoyNames[draw.below(int(kBoyNames.size()))];
    p.name = surname + u' ' + QString::fromUtf16(first);
    p.bytes = cp(p.name);
    const int kind = draw.below(100);
    // Of 100 values, 0-14 give row 0, 15-49 row 1, 50-84 row 2 and 85-99 row 3: shares of 15, 35,
    // 35 and 15 percent.
    p.ability = kind < 15 ? 0 : kind < 50 ? 1 : kind < 85 ? 2 : 3;
    // About six pupils in a hundred miss 15 to 35 percent of their lessons, the others 12 percent
    // at most.
    p.absence = draw.below(100) < 6 ? draw.between(150, 350) : draw.between(0, 120);
    return p;
}

// QString compares code units and not by locale, so the order, and with it the pupils' numbers, is
// the same on every machine.
void sortByName(ClassList &list)
{
    // Stable, so that equal names keep one order on every platform.
    std::stable_sort(list.begin(), list.end(), [](const Pupil &a, const Pupil &b) { return a.name < b.name; });
}

ClassList freshClass(Draw &draw)
{
    ClassList list;
    const int size = draw.between(kMinPupils, kMaxPupils);
    for (int i = 0; i < size; ++i)
        list.append(newPupil(draw));
    sortByName(list);
    return list;
}

// Last year's class moves up: some pupils leave, a few join.
ClassList promote(const ClassList &old, int stayPerMille, int maxNewcomers, Draw &draw)
{
    ClassList list;
    for (const Pupil &p : old) {
        if (draw.chance(stayPerMille))
            list.append(p);
    }
    // Drawn even when the class has no room left, where the loop below then adds fewer.
    const int newcomers = draw.between(0, maxNewcomers);
    for (int i = 0; i < newcomers && list.size() < kMaxPupils; ++i)
        list.append(newPupil(draw));
    // With 15 pupils and 700 per mille staying, about ten remain; the class is filled up to the
    // minimum again.
    while (list.size() < kMinPupils)
        list.append(newPupil(draw));
    while (list.size() > kMaxPupils)
        list.removeAt(draw.below(int(list.size())));
    // Newcomers were added at the end. Sorting them in shifts the numbers of others, so a pupil's
    // number holds for one year only.
    sortByName(list);
    return list;
}

QByteArray twoDigits(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

// Class 5 of 2001-2002 becomes "|2001-2002;0501name,0502name,|" and a line end: the class and the
// place in the list, two digits each, stand before each name, and a comma follows the last name
// too.
QByteArray classListRecord(const QByteArray &year, int classNumber, const ClassList &pupils)
{
    const QByteArray code = twoDigits(classNumber);
    QByteArray record = '|' + year + ';';
    for (int k = 0; k < pupils.size(); ++k)
        record += code + twoDigits(k + 1) + pupils.at(k).bytes + ',';
    record += "|\r\n";
    return record;
}

// Classes below 10 have four quarters, 10 and 11 two half-years; both add up to 34 weeks. A number
// the class does not have gives 0.
int weeks(int quarter, int classNumber)
{
    static constexpr int kQuarterWeeks[4] = {8, 8, 11, 7};
    static constexpr int kHalfWeeks[2] = {16, 18};
    if (classNumber < 10)
        return quarter >= 1 && quarter <= 4 ? kQuarterWeeks[quarter - 1] : 0;
    return quarter >= 1 && quarter <= 2 ? kHalfWeeks[quarter - 1] : 0;
}

// Holds a reference to the options, so they must outlive it and be clamped already. The byte lists
// and teacher pools have to be filled before teacherFor() or sheetRecord() is called, and no pool
// may be empty, since its size is a divisor.
struct Generator
{
    const Options &options;
    Draw draw;
    QList<QByteArray> teacherBytes;
    QList<QByteArray> subjectBytes;
    QList<QList<int>> subjectTeachers; // the teachers of each subject
    QByteArray endBytes;

    explicit Generator(const Options &o)
        : options(o)
        , draw(o.seed)
    {}

    int teacherFor(int cohort, int subject, int classNumber) const
    {
        // The teachers of a subject take the new classes 5 in turn and keep
        // them up to class 9; for 10 and 11 the next one in turn takes over.
        const QList<int> &pool = subjectTeachers.at(subject);
        const std::uint64_t n = std::uint64_t(pool.size());
        // The subject number fits in the eight bits freed by the shift, so each pair of seed and
        // subject gives its own input to mix().
        const std::uint64_t offset = mix((std::uint64_t(options.seed) << 8) ^ std::uint64_t(subject)) % n;
        // The cohort is the year index in which the class was a class 5, so it stays the same as
        // the class moves up. It is negative for classes already older in the first year, down to
        // -6 for class 11; the 100000 keeps the sum positive before the unsigned cast.
        const std::uint64_t turn = std::uint64_t(cohort + 100000) + offset + (classNumber >= 10 ? 1 : 0);
        return pool.at(int(turn % n));
    }

    QByteArray marks(const Pupil &pupil, int quarter, int classNumber)
    {
        const int planned = options.maxHours * weeks(quarter, classNumber);
        // With two hours a week, class 5 has 16 lessons in quarter 1, so a pupil gets 6 to 13
        // entries. Integer division rounds down, and max() keeps both bounds at 1 or more.
        const int hi = std::max(1, planned * 85 / 100);
        const int lo = std::max(1, planned * 40 / 100);
        // Now and then a pupil who came late has no entries at all.
        const int entries = draw.below(400) == 0 ? 0 : draw.between(lo, hi);
        int ability = pupil.ability;
        // In one sheet out of ten the pupil does a row better, in another one a row worse, within
        // rows 0 to 3. Only the local copy changes, so the next sheet starts from the usual
        // ability.
        const int mood = draw.below(10);
        if (mood == 0)
            ability = std::max(0, ability - 1);
        else if (mood == 1)
            ability = std::min(3, ability + 1);
        const auto &grades = kGradeChances[ability];
        QByteArray line;
        line.reserve(entries);
        for (int i = 0; i < entries; ++i) {
            if (draw.chance(pupil.absence)) {
                line += '0';
                continue;
            }
            int r = draw.below(1000);
            int g = 0;
            // Walks down the row, taking off each chance passed. For row 0 and r = 700: 700 is not
            // below 650, so r becomes 50 and g 1; 50 is below 280, which gives '4'. Each row has
            // to add up to 1000.
            while (g < 4 && r >= grades[g]) {
                r -= grades[g];
                ++g;
            }
            line += char('5' - g);
        }
        return line;
    }

    // Pupil k gets number k + 1, as in classListRecord(), so both must be given the same sorted
    // list or marks would go to the wrong names. Each call draws new marks.
    QByteArray sheetRecord(const QByteArray &year, const Sheet &sheet, const ClassList &pupils)
    {
        const QByteArray code = twoDigits(sheet.classNumber);
        const char quarter = char('0' + sheet.quarter);
        QByteArray record = year + '|' + teacherBytes.at(sheet.teacher) + '|' + subjectBytes.at(sheet.subject) + '|';
        for (int k = 0; k < pupils.size(); ++k) {
            // The carriage return stands between pupils; the one before the closing word is added
            // after the loop.
            if (k > 0)
                record += '\r';
            record += quarter;
            record += '\\';
            record += code + twoDigits(k + 1) + marks(pupils.at(k), sheet.quarter, sheet.classNumber);
        }
        record += '\r' + endBytes + "|\r\n";
        return record;
    }
};

} // namespace

int subjectPoolSize()
{
    return int(kSubjects.size());
}

int teacherPoolSize()
{
    return int(kTeachers.size());
}

// Uses the same product as marks(), so the planned count agrees with the sheets when hours is the
// clamped maxHours.
int plannedLessons(int hours, int quarter, int classNumber)
{
    return hours * weeks(quarter, classNumber);
}

School generate(const Options &requested)
{
    Options options = requested;
    options.subjects = std::clamp(options.subjects, 1, subjectPoolSize());
    options.teachers = std::clamp(options.teachers, 1, teacherPoolSize());
    options.maxHours = std::clamp(options.maxHours, 1, 7);
    // Years stay nine characters long: 1000-1001 to 9998-9999.
    options.firstYear = std::clamp(options.firstYear, 1000, 9998);
    // The last year may start at 9998, so a first year of 9998 leaves room for one.
    const int maxYears = 9999 - options.firstYear;

    Generator gen(options);
    School school;
    for (int s = 0; s < options.subjects; ++s) {
        school.subjects.append(QString::fromUtf16(kSubjects[s].name));
        gen.subjectBytes.append(cp(school.subjects.last()));
    }
    gen.subjectTeachers.resize(options.subjects);
    for (int t = 0; t < options.teachers; ++t) {
        school.teachers.append(QString::fromUtf16(kTeachers[t]));
        gen.teacherBytes.append(cp(school.teachers.last()));
        // Иванова shares Иванов's subject, so the two names meet in one report.
        const int subject = t == 1 ? 0 : t % options.subjects;
        gen.subjectTeachers[subject].append(t);
    }
    // Subjects can be left over when teachers are few. With 16 subjects and 10 teachers, subject 1
    // and subjects 10 to 15 have nobody yet; subject 10 then gets teacher 0 as a second subject.
    for (int s = 0; s < options.subjects; ++s) {
        if (gen.subjectTeachers.at(s).isEmpty())
            gen.subjectTeachers[s].append(s % options.teachers);
    }
    gen.endBytes = cp(u"окончание");

    QList<QList<QByteArray>> yearRecords;
    QList<QList<Sheet>> yearSheets;
    std::array<ClassList, kClassCount> classes;
    qint64 bookBytes = 0;
    for (int y = 0; y < maxYears; ++y) {
        // A positive number of years is used as it is. Otherwise whole years are added until the
        // book reaches targetBytes, so it usually ends somewhat above the target, and the first
        // year is made in any case.
        if (options.years > 0 ? y >= options.years : (y > 0 && bookBytes >= options.targetBytes))
            break;
        const int start = options.firstYear + y;
        const QString yearText = QString::number(start) + u'-' + QString::number(start + 1);
        const QByteArray year = yearText.toLatin1();
        school.years.append(yearText);

        if (y == 0) {
            for (ClassList &list : classes)
                list = freshClass(gen.draw);
        } else {
            // Goes from the top down because each class is built from last year's class below it,
            // which must not be overwritten yet. The old class 11 is replaced and so leaves the
            // school.
            for (int i = kClassCount - 1; i > 0; --i) {
                // Many leave after class 9.
                const bool intoTen = kFirstClass + i == 10;
                classes[i] = promote(classes[i - 1], intoTen ? 700 : 960, intoTen ? 4 : 2, gen.draw);
            }
            classes[0] = freshClass(gen.draw);
        }
        for (int i = 0; i < kClassCount; ++i)
            school.classLists += classListRecord(year, kFirstClass + i, classes[i]);

        // Sheets are typed in at the end of each quarter, half-years with the
        // second and the fourth quarter; within a period in no fixed order.
        QList<QByteArray> records;
        QList<Sheet> sheets;
        for (int period = 1; period <= 4; ++period) {
            QList<Sheet> due;
            for (int c = kFirstClass; c <= kLastClass; ++c) {
                // Classes 10 and 11 turn period 2 into half-year 1 and period 4 into half-year 2;
                // periods 1 and 3 give 0 and no sheet.
                const int quarter = c < 10 ? period : (period == 2 ? 1 : period == 4 ? 2 : 0);
                if (quarter == 0)
                    continue;
                for (int s = 0; s < options.subjects; ++s) {
                    if (c < kSubjects[s].fromClass || c > kSubjects[s].toClass)
                        continue;
                    Sheet sheet;
                    sheet.year = y;
                    sheet.subject = s;
                    sheet.quarter = quarter;
                    sheet.classNumber = c;
                    sheet.teacher = gen.teacherFor(y - (c - kFirstClass), s, c);
                    sheet.pupils = int(classes[c - kFirstClass].size());
                    due.append(sheet);
                }
            }
            // A Fisher-Yates shuffle with our own draws, since the order std::shuffle gives may
            // differ between standard libraries. An empty list starts at -1 and is left alone.
            for (qsizetype i = due.size() - 1; i > 0; --i)
                std::swap(due[i], due[gen.draw.below(int(i + 1))]);
            for (const Sheet &sheet : due) {
                // Marks are drawn after the shuffle, in the order of the book, so the shuffle also
                // decides which draws a sheet gets.
                records.append(gen.sheetRecord(year, sheet, classes[sheet.classNumber - kFirstClass]));
                bookBytes += records.last().size();
                sheets.append(sheet);
            }
        }
        yearRecords.append(records);
        yearSheets.append(sheets);
    }

    school.gradeBook.reserve(bookBytes);
    const qsizetype step = options.alternateYears ? 2 : 1;
    for (qsizetype y = 0; y < yearRecords.size(); y += step) {
        // With an odd number of years the last group holds one year: for y = 4 of 5 years, last is
        // 4.
        const qsizetype last = std::min(y + step, yearRecords.size()) - 1;
        // Take one sheet of each year of the group in turn.
        for (qsizetype i = 0;; ++i) {
            // Years of unequal length are used up fully: sheets A1 A2 A3 and B1 B2 come out as A1
            // B1 A2 B2 A3. The round that finds nothing ends the group.
            bool any = false;
            for (qsizetype g = y; g <= last; ++g) {
                if (i < yearRecords.at(g).size()) {
                    school.gradeBook += yearRecords.at(g).at(i);
                    // Added together with its record, so school.sheets lists the sheets in the
                    // order of the grade book.
                    school.sheets.append(yearSheets.at(g).at(i));
                    any = true;
                }
            }
            if (!any)
                break;
        }
    }
    return school;
}

// Returns an empty string on success, otherwise a message for the user. The files are committed
// one by one, so the first may already be replaced when the second fails.
QString writeSchool(const School &school, const QString &directory)
{
    if (!QDir().mkpath(directory))
        return QStringLiteral("cannot make the directory %1").arg(directory);
    const std::pair<const char16_t *, const QByteArray *> files[] = {
        {u"spisok.txt", &school.classLists},
        {u"uhet.txt", &school.gradeBook},
    };
    for (const auto &[name, bytes] : files) {
        QSaveFile file(QDir(directory).filePath(QString::fromUtf16(name)));
        // QSaveFile replaces the old file only in commit(), so a failed or short write leaves the
        // old one as it was.
        if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
            return QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
    }
    return {};
}

} // namespace schoolgen
