// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstdlib>

#include "core/AtomicFile.h"
#include "core/StoredMessage.h"
#include "core/module1/Module1.h"

namespace Module1 {

void BuildTemplate() {
    const auto bytes = pelmora::TemplateFromList(TemplateList);
    if (!bytes) {
        // The list is generated at build time; a bad one is a build fault, not a user's.
        std::fputs("pelmora: the built-in message template is damaged\n", stderr);
        std::abort();
    }
    SmiTemplate = *bytes;
}

void ConvertToSmo() {
    Platform& platform = CurrentPlatform();
    if (ImageData.empty()) {
        platform.MsgBox("open bmp to convert");
        return;
    }
    const std::string file =
        pelmora::AssembleStoredMessage(SmiTemplate.view(), SmsText.view(), ImageData);
    const std::string date = platform.Date();  // read first, then the time
    const std::string time = platform.Time();
    const std::string name = pelmora::OutputFileName(date, time);
    if (const pelmora::Result<void> written = pelmora::WriteFileAtomically(name, file); !written) {
        platform.MsgBox(pelmora::Describe(written.failure()));
        return;
    }
    platform.MsgBox("Converted to < " + name + " >. Load to phone now and send as sms.");
}

void ConvertFromCommandLine(const std::string& path) {
    // A picture that did not load cannot be converted: asking for its text and then
    // reporting four failures would only bury the one message that says what went wrong.
    if (!LoadBitmap(path)) {
        return;
    }
    DrawPhonePreview();
    SwapColor();
    SwapVert();
    Platform& platform = CurrentPlatform();
    platform.SetText1(platform.InputBox(TextPrompt));
    SetSmsText(platform.Text1());
    ConvertToSmo();
}

}  // namespace Module1
