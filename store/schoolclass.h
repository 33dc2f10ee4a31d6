#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace store {

// A class of the school, 5 to 11: the one place a class is read from what a
// box holds or a record carries, and written back in either form.
class SchoolClass final
{
public:
    static constexpr int kFirst = 5;
    static constexpr int kLast = 11;

    // No class; `isValid` tells it apart.
    SchoolClass() = default;

    static std::optional<SchoolClass> ofNumber(int number);
    // What a class box holds: "7", or the class code "07". Any other text
    // (a sign, a space, a decimal comma, "007") is no class.
    static std::optional<SchoolClass> fromText(QStringView text);
    // The class code of a record: "05" to "11".
    static std::optional<SchoolClass> fromCode(QStringView code);

    bool isValid() const { return m_number != 0; }
    int number() const { return m_number; }
    // "07": the class in a record's key and pupil codes.
    QString code() const;
    // "7": the class as the windows, titles and file names show it.
    QString text() const;

    // Classes 10 and 11 have two half-years where the others have four quarters.
    bool isHalfYear() const { return m_number > 9; }

    friend auto operator<=>(const SchoolClass &, const SchoolClass &) = default;

private:
    explicit SchoolClass(int number)
        : m_number(number)
    {}

    int m_number = 0;
};

} // namespace store
