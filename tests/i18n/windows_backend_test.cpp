// SPDX-License-Identifier: GPL-3.0-or-later
// The side of the translations Windows builds, linked here in place of glibc's: the language
// from LANGUAGE, else LC_ALL, LC_MESSAGES or LANG, and the catalogue beside the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "core/Translate.h"

namespace {

// A null pointer leaves the variable unset. The expected text also tells the test which language's
// plural to look for.
struct Environment {
    const char* name;
    const char* language;
    const char* lang;
    const char* expected;
};

void PrintTo(const Environment& e, std::ostream* out) {
    *out << e.name;
}

class WindowsBackend : public testing::TestWithParam<Environment> {};

TEST_P(WindowsBackend, ChoosesTheCatalogueAsGettextWould) {
    // The environment belongs to the whole process, so what an earlier row or the shell set must
    // go first; a leftover LC_ALL would outrank the LANG under test.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        ::unsetenv(variable);
    }
    if (GetParam().language != nullptr) {
        ::setenv("LANGUAGE", GetParam().language, 1);
    }
    if (GetParam().lang != nullptr) {
        ::setenv("LANG", GetParam().lang, 1);
    }
    // Called anew for each row, after its variables are set, since the choice of catalogue depends
    // on them.
    pelmora::StartTranslations();
    EXPECT_EQ(pelmora::Tr("the file is empty"), GetParam().expected);
    // Three takes the second Russian form, but the plain plural in English and German. A row with
    // no catalogue, such as fr, expects the English text and so the English plural.
    EXPECT_EQ(pelmora::Format(pelmora::TrN("{1} byte", "{1} bytes", 3), 3),
              std::string(GetParam().expected) == "the file is empty" ? "3 bytes"
              : std::string(GetParam().expected) == "файл пуст"       ? "3 байта"
                                                                      : "3 Byte");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, WindowsBackend,
    testing::Values(Environment{"language", "ru", nullptr, "файл пуст"},
                    Environment{"lang", nullptr, "de_DE.UTF-8", "die Datei ist leer"},
                    Environment{"language_over_lang", "ru", "de_DE.UTF-8", "файл пуст"},
                    Environment{"none", nullptr, nullptr, "the file is empty"},
                    Environment{"no_catalogue", "fr", "C", "the file is empty"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
