// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "shell/controls/FileDialogFilter.h"

namespace {

// Checks the translation of a filter written as "Label (patterns);;Label (patterns)" into the
// NUL-separated list that the Windows common dialog takes. Each row pairs a filter with the full
// expected bytes, and the single parameterised test compares them. The rows run from ordinary
// filters to empty, unbracketed and doubly bracketed ones.
struct FilterCase {
    const char* name;
    std::string_view filter;
    std::string_view expected;  // NULs and all
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
};

class FileDialogFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileDialogFilterTest, ReadsAsWindowsCommonDialogFilter) {
    const FilterCase& row = GetParam();
    // Compared as strings with a length, so embedded and closing NULs count; a C string comparison
    // would stop after the first label.
    EXPECT_EQ(WindowsFileFilter(row.filter), std::string(row.expected));
}

using namespace std::string_view_literals;

// "Pictures (*.png *.bmp)" gives its whole label, a NUL, "*.png;*.bmp" and a NUL; one more NUL
// ends the list, and a lone "*" turns into "*.*". An empty filter gives no bytes at all, not even
// the closing NUL. The sv suffix keeps the NULs in the literals. A label that starts with a digit
// from 0 to 7 would need its literal split after \0, or the digit would join the escape.
INSTANTIATE_TEST_SUITE_P(
    Filters, FileDialogFilterTest,
    ::testing::Values(
        FilterCase{"two_choices", "Pictures (*.png *.bmp);;All files (*)",
                   "Pictures (*.png *.bmp)\0*.png;*.bmp\0All files (*)\0*.*\0\0"sv},
        FilterCase{"the_import_filter",
                   "Pictures and messages (*.bmp *.smi);;Stored messages (*.smi);;"
                   "Exported messages (*.txt *.smsbackup);;All files (*)",
                   "Pictures and messages (*.bmp *.smi)\0*.bmp;*.smi\0"
                   "Stored messages (*.smi)\0*.smi\0"
                   "Exported messages (*.txt *.smsbackup)\0*.txt;*.smsbackup\0"
                   "All files (*)\0*.*\0\0"sv},
        FilterCase{"empty_gives_no_list", "", ""sv},
        FilterCase{"empty_choices_and_spaces_left_out", " ;;Stored messages (*.smi) ;;",
                   "Stored messages (*.smi)\0*.smi\0\0"sv},
        FilterCase{"no_brackets_is_its_own_patterns", "*.bmp *.png",
                   "*.bmp *.png\0*.bmp;*.png\0\0"sv},
        FilterCase{"the_last_brackets_hold_the_patterns", "Pictures (old) (*.bmp)",
                   "Pictures (old) (*.bmp)\0*.bmp\0\0"sv},
        FilterCase{"empty_brackets_show_every_file", "Anything ()", "Anything ()\0*.*\0\0"sv},
        FilterCase{"semicolons_and_extra_spaces_between_patterns", "Pictures ( *.png;*.bmp  *.gif)",
                   "Pictures ( *.png;*.bmp  *.gif)\0*.png;*.bmp;*.gif\0\0"sv},
        FilterCase{"utf8_names_kept", "Картинки (*.bmp)", "Картинки (*.bmp)\0*.bmp\0\0"sv}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
