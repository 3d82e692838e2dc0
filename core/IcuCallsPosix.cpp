// SPDX-License-Identifier: GPL-3.0-or-later
// ICU loaded on demand: linked in, its libraries (and their 30 MB of data) would be mapped at
// every start of the command-line tool.
#include <dlfcn.h>
#include <unicode/uvernum.h>

#include "core/IcuCalls.h"
#include "core/Translate.h"

// The names ICU's headers give its functions carry its version ("utrans_openU_72").
#define PELMORA_ICU_NAME_TEXT(name) #name
#define PELMORA_ICU_NAME(name) PELMORA_ICU_NAME_TEXT(name)

namespace pelmora {
namespace {

template <class F>
void Find(void* library, const char* name, F& into) {
    if (library != nullptr) {
        into = reinterpret_cast<F>(::dlsym(library, name));  // NOLINT: how dlsym is used
    }
}

}  // namespace

const IcuCalls& Icu() {
    static const IcuCalls icu = [] {
        IcuCalls loaded;
        void* uc = ::dlopen("libicuuc.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
        void* i18n = ::dlopen("libicui18n.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
        if (uc == nullptr || i18n == nullptr) {
            const char* why = ::dlerror();
            loaded.problem =
                why != nullptr ? why : Format(Tr("ICU {1} is not installed"), U_ICU_VERSION_SHORT);
        }
        Find(uc, PELMORA_ICU_NAME(u_strFromUTF8), loaded.fromUtf8);
        Find(uc, PELMORA_ICU_NAME(u_strToUTF8), loaded.toUtf8);
        Find(uc, PELMORA_ICU_NAME(u_charName), loaded.charName);
        Find(uc, PELMORA_ICU_NAME(u_errorName), loaded.errorName);
        Find(i18n, PELMORA_ICU_NAME(utrans_openU), loaded.open);
        Find(i18n, PELMORA_ICU_NAME(utrans_transUChars), loaded.transform);
        Find(i18n, PELMORA_ICU_NAME(utrans_close), loaded.close);
        if (loaded.problem.empty() && !loaded.transforms()) {
            loaded.problem =
                Format(Tr("ICU {1} lacks the transliterator's functions"), U_ICU_VERSION_SHORT);
        }
        return loaded;
    }();
    return icu;
}

}  // namespace pelmora
