// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The file dialog's filter as Dialogs takes it, "Pictures (*.png *.bmp);;All files (*)", in
// the form Windows' common dialog reads: each choice's name and its patterns joined by ';',
// each ended by a NUL, the list by one more: "Pictures (*.png *.bmp)\0*.png;*.bmp\0All files
// (*)\0*.*\0\0". A choice without brackets is its own pattern list, as Qt reads it; "*" is
// "*.*". An empty filter gives an empty text (every file shows).
[[nodiscard]] std::string WindowsFileFilter(std::string_view filter);
