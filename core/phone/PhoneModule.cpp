// SPDX-License-Identifier: GPL-3.0-or-later
// What makes PhoneGammu.cpp the Linux module pelmora-gammu.so: the mark the library reads from
// the file before it loads it, and the one symbol the module shows.
#include "core/Translate.h"
#include "core/phone/PhoneBackend.h"

extern "C" __attribute__((section(PELMORA_PHONE_MARK_SECTION), used))
const char pelmora_phone_mark[] = PELMORA_PHONE_MARK;

extern "C" __attribute__((visibility("default"))) const pelmora::phone::Backend*
pelmora_phone_backend() {
    // The module's own copy of the core reads the program's catalogue, the locale as it is.
    static const bool translated = (pelmora::OpenCatalogue(), true);
    (void)translated;
    return &pelmora::phone::GammuBackend();
}
