/*
 * Checks upper and lower case for UTF-8 text in Latin, Greek and Cyrillic letters, and that
 * everything else passes through byte for byte. The tables run ToUpperCase and ToLowerCase over
 * the same rows, and the last test selects between them with LetterCase.
 */
#include "host/textcase.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

TEST(LetterCase, EveryLetterOfTheCoveredScriptsIsMapped)
{
    struct Case {
        std::string lower;
        std::string upper;
    } cases[] = {
        {"readme.txt", "README.TXT"},
        {"müller", "MÜLLER"},
        {"àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ"},
        {"ÿ", "Ÿ"},
        {"āćčđęğıłńőœřśşšţűźżž", "ĀĆČĐĘĞIŁŃŐŒŘŚŞŠŢŰŹŻŽ"},
        {"αβγδεζηθικλμνξοπρστυφχψω", "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"},
        {"άέήίόύώϊϋ", "ΆΈΉΊΌΎΏΪΫ"},
        {"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
        {"ђѓєѕіїјљњћќўџ", "ЂЃЄЅІЇЈЉЊЋЌЎЏ"},
        {"ґғқңүұһәөӂӏ", "ҐҒҚҢҮҰҺӘӨӁӀ"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUpperCase(c.lower), c.upper) << c.lower;
        if (c.lower != "āćčđęğıłńőœřśşšţűźżž") {  // ı and I are no pair: I lowers to i
            EXPECT_EQ(ToLowerCase(c.upper), c.lower) << c.upper;
        }
    }
    EXPECT_EQ(ToLowerCase("İI"), "ii");
}

TEST(LetterCase, OnlyLettersChangeAndInvalidBytesStay)
{
    // Both results are listed because they need not undo each other: final ς rises to Σ. In the
    // byte rows "\xff" and "B" are separate literals, as B is a hex digit and would be read into
    // the escape. The cut-off \xc3 at the end must stay too.
    struct Case {
        std::string text;
        std::string lower;
        std::string upper;
    } cases[] = {
        {"a1_-+ ×÷ß.TXT", "a1_-+ ×÷ß.txt", "A1_-+ ×÷ß.TXT"},  // signs and ß have no simple other case
        {"final ς", "final ς", "FINAL Σ"},
        {"日本語.zip", "日本語.zip", "日本語.ZIP"},
        {std::string("a\xff"
                     "B\xc3",
                     4),
         std::string("a\xff"
                     "b\xc3",
                     4),
         std::string("A\xff"
                     "B\xc3",
                     4)},
        {std::string("\xc1\x81", 2), std::string("\xc1\x81", 2), std::string("\xc1\x81", 2)},  // overlong "A"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToLowerCase(c.text), c.lower) << c.text;
        EXPECT_EQ(ToUpperCase(c.text), c.upper) << c.text;
    }
}

// AsStored returns the text untouched, while the other two values give what ToLowerCase and
// ToUpperCase would.
TEST(LetterCase, AsStoredKeepsTheSpelling)
{
    EXPECT_EQ(InLetterCase("Müller README", LetterCase::AsStored), "Müller README");
    EXPECT_EQ(InLetterCase("Müller README", LetterCase::Lower), "müller readme");
    EXPECT_EQ(InLetterCase("Müller README", LetterCase::Upper), "MÜLLER README");
}

}  // namespace
}  // namespace host
