// SPDX-License-Identifier: GPL-3.0-or-later
// ICU linked into the program, with only the data these calls read (cmake/windows/Icu.cmake):
// Windows has no ICU of the same version to open, and the data is small.
#include "core/IcuCalls.h"

namespace pelmora {

const IcuCalls& Icu() {
    static const IcuCalls icu = [] {
        IcuCalls linked;
        linked.fromUtf8 = &u_strFromUTF8;
        linked.toUtf8 = &u_strToUTF8;
        linked.charName = &u_charName;
        linked.errorName = &u_errorName;
        linked.open = &utrans_openU;
        linked.transform = &utrans_transUChars;
        linked.close = &utrans_close;
        return linked;
    }();
    return icu;
}

}  // namespace pelmora
