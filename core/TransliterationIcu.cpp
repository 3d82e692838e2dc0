// SPDX-License-Identifier: GPL-3.0-or-later
// ICU's transforms and character names, over the calls core/IcuCalls.h finds for the system.
#include <string>

#include "core/IcuCalls.h"
#include "core/Translate.h"
#include "core/Transliteration.h"

namespace pelmora {
namespace {

// Runs text through ICU in UTF-16: TransliterateUtf8 converts the UTF-8 once, Transform applies
// the caller's rule, a second Transform folds what is left above U+00FF, and ToUtf8 converts the
// result back. The same buffer passes through both transforms, so the second sees the first one's
// output. The calls come from the table Icu() returns, and transforms() or common() is tested
// before the table is used; without them the outcome is a System failure here, or an empty
// character name.
Failure Missing(const std::string& why) {
    Failure f =
        InvalidContent({}, Format(Tr("transliteration needs ICU: {1}"), why), Failure::Step::Use);
    // Replaces the kind InvalidContent gave, so that a caller can tell a system lacking ICU from a
    // text or rule that is at fault.
    f.kind = Failure::Kind::System;
    return f;
}

bool ToUtf16(const IcuCalls& icu, std::string_view utf8, std::u16string& out) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // UTF-16 never needs more units than UTF-8 has bytes, so one unit a byte, plus one for a
    // terminator, is enough without a retry.
    out.assign(utf8.size() + 1, u'\0');
    icu.fromUtf8(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                 static_cast<int32_t>(utf8.size()), &status);
    out.resize(static_cast<std::size_t>(length));
    return U_SUCCESS(status);
}

std::string ToUtf8(const IcuCalls& icu, const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    // Three bytes a unit is the worst case: U+20AC is one unit and three bytes, while a surrogate
    // pair is two units and only four bytes.
    std::string out(text.size() * 3 + 1, '\0');
    int32_t length = 0;
    icu.toUtf8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
               static_cast<int32_t>(text.size()), &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

// The text through one transform; an unknown rule gives false and ICU's error name.
bool Transform(const IcuCalls& icu, std::string_view rule, std::u16string& text,
               std::string& error) {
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
    // Ten units start with room for 56, then 112, and so on until ICU reports something other than
    // an overflow. Each attempt copies the text afresh, because ICU rewrites the buffer in place
    // and an overflowing attempt may have changed it.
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
    // Closed before the status is examined, so that success and failure both release the
    // transliterator.
    icu.close(t);
    if (U_FAILURE(status)) {
        error = icu.errorName(status);
        return false;
    }
    // The caller's text is replaced only here; a failed transform leaves it as it was.
    text = std::move(work);
    return true;
}

}  // namespace

Result<std::string> TransliterateUtf8(std::string_view utf8, std::string_view rule) {
    const IcuCalls& icu = Icu();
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
    const IcuCalls& icu = Icu();
    if (!icu.common()) {
        return {};
    }
    char name[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = icu.charName(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, name,
                                        static_cast<int32_t>(sizeof name), &status);
    // A name too long for the buffer is a failure to ICU, and a character without a name has
    // length 0; both give an empty string.
    if (U_FAILURE(status) || length <= 0) {
        return {};
    }
    return {name, static_cast<std::size_t>(length)};
}

}  // namespace pelmora
