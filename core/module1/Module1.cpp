// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/module1/Module1.h"

#include "core/Latin1.h"
#include "core/StoredMessage.h"

namespace Module1 {

std::string ImageData;
FixedString<pelmora::kFileSize> SmiTemplate;
FixedString<pelmora::kTextSize> SmsText;

const char* const SignatureSuffix = pelmora::kSignatureSuffix;

// The prompt's 109 is the program's own wording, kept as users know it; the limit itself is 99.
const char* const TextPrompt = "Введите текст смс-ки латинскими буквами (не более 109 символов).";

void SetSmsText(std::string_view text1) {
    SmsText =
        pelmora::View(pelmora::TextFieldFor(pelmora::Latin1FromUtf8(text1).bytes, SignatureSuffix));
}

}  // namespace Module1
