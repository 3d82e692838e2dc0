// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UserLanguage.h"

namespace pelmora {

std::string UserLanguage() {
    return {};  // LANG and LC_* are the setting, read with the environment
}

}  // namespace pelmora
