// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Layout.h"
#include "core/StoredMessage.h"
#include "core/module1/FixedString.h"
#include "core/module1/Platform.h"

// The picture-message core: the picture buffer with its loader and previews, the
// stored-message template and the convert command, the transforms, and the conversion
// started from the command line. One thread; the state below is the program's own.
namespace Module1 {

// The picture: empty until the first load, then 28 rows of 9 bytes, top row first once the
// transforms have brought it into the phone's order; a set bit is dark.
extern std::string ImageData;
// The 544-byte template, built once by BuildTemplate.
extern FixedString<pelmora::kFileSize> SmiTemplate;
// The message's text item: Text1's text and the signature, 121 bytes.
extern FixedString<pelmora::kTextSize> SmsText;
// The Unicode text item's text and signature while Text1 holds a character beyond
// ISO-8859-1 (or a reopened message carried it); unset otherwise, and the message carries
// SmsText.
extern std::optional<std::u16string> SmsUnicode;

extern const char* const SignatureSuffix;

// The input box's prompt when a picture is converted from the command line.
extern const char* const TextPrompt;

// What a command that needs a picture says when none is loaded.
inline constexpr const char* kOpenBmpFirst = "Open bmp file first";

// Builds SmiTemplate from the template the build made; called once before any other operation.
void BuildTemplate();

// Reads the file's last 336 bytes as the rows of a 72×28 one-bit BMP into ImageData and
// draws both previews. On failure shows a message naming the file and the reason, keeps
// the previous picture and previews, and returns false.
bool LoadBitmap(const std::string& path);

// Draws ImageData into Pic2, first row at the top; kOpenBmpFirst with no picture.
void DrawPhonePreview();

// Inverts every pixel / reverses the order of the rows, then redraws Pic2.
void SwapColor();
void SwapVert();

// Writes the 544-byte file under its date-and-time name into the current directory and
// reports it; "open bmp to convert" with no picture.
void ConvertToSmo();

// SmsText = the text (UTF-8, as Text1 holds it) followed by SignatureSuffix; SmsUnicode the
// same in UTF-16 when the text does not fit ISO-8859-1, else unset.
void SetSmsText(std::string_view text1);

// The text item the message carries: SmsUnicode when it is set, else SmsText.
[[nodiscard]] pelmora::TextItem SmsItem();

// Load, invert, reverse the rows, ask for the text, convert.
void ConvertFromCommandLine(const std::string& path);

}  // namespace Module1
