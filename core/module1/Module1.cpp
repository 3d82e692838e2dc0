// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/module1/Module1.h"

#include "core/Latin1.h"
#include "core/StoredMessage.h"

namespace Module1 {

// Holds the state the core's commands share and turns the entered text into the message's text
// item. SetSmsText fills SmsText on each call and sets SmsUnicode only when some character has no
// Latin-1 form. SmsItem then prefers SmsUnicode.
std::string ImageData;
FixedString<pelmora::kFileSize> SmiTemplate;
FixedString<pelmora::kTextSize> SmsText;
std::optional<std::u16string> SmsUnicode;

const char* const SignatureSuffix = pelmora::kSignatureSuffix;

// The prompt's 109 is the program's own wording, kept as users know it; the limit itself is 99.
const char* const TextPrompt = "Введите текст смс-ки латинскими буквами (не более 109 символов).";

void SetSmsText(std::string_view text1) {
    const pelmora::Latin1Text latin1 = pelmora::Latin1FromUtf8(text1);
    SmsText = pelmora::View(pelmora::TextFieldFor(latin1.bytes, SignatureSuffix));
    // Cleared first, so that the Unicode form of an earlier text cannot be sent in place of a new
    // one that fits Latin-1.
    SmsUnicode.reset();
    if (!latin1.unmappable.empty()) {
        SmsUnicode = pelmora::Ucs2Item(pelmora::Ucs2FromUtf8(text1).units, SignatureSuffix).ucs2;
    }
}

pelmora::TextItem SmsItem() {
    if (!SmsUnicode) {
        return pelmora::Latin1Item(SmsText.bytes());
    }
    pelmora::TextItem item;
    item.encoding = pelmora::TextEncoding::kUcs2;
    item.ucs2 = *SmsUnicode;
    return item;
}

}  // namespace Module1
