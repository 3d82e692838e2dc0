// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AtomicFile.h"
#include "core/StoredMessage.h"
#include "core/module1/Module1.h"

namespace Module1 {

void BuildTemplate() {
    // TemplateList was parsed and checked when the program was built; its bytes are copied.
    SmiTemplate = pelmora::View(pelmora::kTemplateBytes);
}

void ConvertToSmo() {
    Platform& platform = CurrentPlatform();
    // Only a whole picture can be sent; the buffer is either empty or whole.
    if (ImageData.size() != pelmora::kImageSize) {
        platform.MsgBox("open bmp to convert");
        return;
    }
    const pelmora::StoredFile file = pelmora::BuildStoredMessage(
        SmsItem(), pelmora::FirstBytes<pelmora::kImageSize>(ImageData), {}, SmiTemplate.bytes());
    const std::string date = platform.Date();  // read first, then the time
    const std::string time = platform.Time();
    const std::string name = pelmora::OutputFileName(date, time);
    if (const pelmora::Result<void> written =
            pelmora::WriteFileAtomically(name, pelmora::View(file));
        !written) {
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
