// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// The text with every line break (CR LF, a lone LF or a lone CR) spelt as lineBreak: the
// message stores CR LF, the editor and the dialogs show LF.
[[nodiscard]] std::string WithLineBreaks(std::string_view text, std::string_view lineBreak);

}  // namespace pelmora
