// SPDX-License-Identifier: GPL-3.0-or-later
// ICU loaded on demand: linked in, its libraries (and their 30 MB of data) would be mapped at
// every start of the command-line tool.
#include <dlfcn.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utrans.h>
#include <unicode/uvernum.h>

#include <string>
#include <vector>

#include "core/Translate.h"
#include "core/Transliteration.h"

// The names ICU's headers give its functions carry its version ("utrans_openU_72").
#define PELMORA_ICU_NAME_TEXT(name) #name
#define PELMORA_ICU_NAME(name) PELMORA_ICU_NAME_TEXT(name)

namespace pelmora {
namespace {

struct Icu {
    decltype(&u_strFromUTF8) fromUtf8 = nullptr;
    decltype(&u_strToUTF8) toUtf8 = nullptr;
    decltype(&u_charName) charName = nullptr;
    decltype(&u_errorName) errorName = nullptr;
    decltype(&utrans_openU) open = nullptr;
    decltype(&utrans_transUChars) transform = nullptr;
    decltype(&utrans_close) close = nullptr;
    std::string problem;  // why it is not there, when it is not

    [[nodiscard]] bool common() const { return fromUtf8 && toUtf8 && charName && errorName; }
    [[nodiscard]] bool transforms() const { return common() && open && transform && close; }
};

template <class F>
void Find(void* library, const char* name, F& into) {
    if (library != nullptr) {
        into = reinterpret_cast<F>(::dlsym(library, name));  // NOLINT: how dlsym is used
    }
}

const Icu& LoadedIcu() {
    static const Icu icu = [] {
        Icu loaded;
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

Failure Missing(const std::string& why) {
    Failure f =
        InvalidContent({}, Format(Tr("transliteration needs ICU: {1}"), why), Failure::Step::Use);
    f.kind = Failure::Kind::System;
    return f;
}

bool ToUtf16(const Icu& icu, std::string_view utf8, std::u16string& out) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    out.assign(utf8.size() + 1, u'\0');
    icu.fromUtf8(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                 static_cast<int32_t>(utf8.size()), &status);
    out.resize(static_cast<std::size_t>(length));
    return U_SUCCESS(status);
}

std::string ToUtf8(const Icu& icu, const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::string out(text.size() * 3 + 1, '\0');
    int32_t length = 0;
    icu.toUtf8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
               static_cast<int32_t>(text.size()), &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

// The text through one transform; an unknown rule gives false and ICU's error name.
bool Transform(const Icu& icu, std::string_view rule, std::u16string& text, std::string& error) {
    std::u16string id;
    if (!ToUtf16(icu, rule, id)) {
        error = "U_INVALID_CHAR_FOUND";
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse{};
    UTransliterator* t = icu.open(id.data(), static_cast<int32_t>(id.size()), UTRANS_FORWARD,
                                  nullptr, -1, &parse, &status);
    if (U_FAILURE(status) || t == nullptr) {
        error = icu.errorName(status);
        return false;
    }
    // A transform may lengthen the text; ICU says how much room it wanted.
    std::u16string work;
    for (std::size_t room = text.size() * 4 + 16;; room *= 2) {
        work = text;
        work.resize(room);
        int32_t length = static_cast<int32_t>(text.size());
        int32_t limit = length;
        status = U_ZERO_ERROR;
        icu.transform(t, work.data(), &length, static_cast<int32_t>(room), 0, &limit, &status);
        if (status != U_BUFFER_OVERFLOW_ERROR) {
            work.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
            break;
        }
    }
    icu.close(t);
    if (U_FAILURE(status)) {
        error = icu.errorName(status);
        return false;
    }
    text = std::move(work);
    return true;
}

}  // namespace

Result<std::string> TransliterateUtf8(std::string_view utf8, std::string_view rule) {
    const Icu& icu = LoadedIcu();
    if (!icu.transforms()) {
        return Missing(icu.problem);
    }
    std::u16string text;
    if (!ToUtf16(icu, utf8, text)) {
        return InvalidContent({}, Tr("the text is not valid UTF-8"), Failure::Step::Use);
    }
    std::string error;
    if (!Transform(icu, rule, text, error)) {
        return InvalidContent({}, Tr(kUnknownRule) + " '" + std::string(rule) + "' (" + error + ")",
                              Failure::Step::Use);
    }
    // Only what the rule left outside ISO-8859-1 is folded further: accents it kept stay.
    if (!Transform(icu, "[^\\u0000-\\u00FF] Latin-ASCII", text, error)) {
        return InvalidContent({}, Format(Tr("ICU's Latin-ASCII transform failed ({1})"), error),
                              Failure::Step::Use);
    }
    return ToUtf8(icu, text);
}

std::string CharacterName(char32_t c) {
    const Icu& icu = LoadedIcu();
    if (!icu.common()) {
        return {};
    }
    char name[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = icu.charName(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, name,
                                        static_cast<int32_t>(sizeof name), &status);
    if (U_FAILURE(status) || length <= 0) {
        return {};
    }
    return {name, static_cast<std::size_t>(length)};
}

}  // namespace pelmora
