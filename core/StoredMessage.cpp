// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StoredMessage.h"

#include <algorithm>
#include <cctype>

#include "core/Layout.h"

namespace pelmora {
namespace {

// Builds stored-message files by copying a template and writing text, picture and message fields
// over it. Latin-1 text has a fixed place in the file. UCS-2 text takes the same path first, with
// an empty text field, and then has all three payloads laid out again, because its length moves
// everything behind it. The Into functions write to the caller's buffer, and their counterparts
// return a new file. The remaining helpers prepare text, recognise stored messages and name the
// output.
constexpr std::size_t kHeaderConstantSize = 9;  // the header's bytes before its time stamp

}  // namespace

void AssembleStoredMessageInto(StoredFile& out, const StoredFile& smiTemplate,
                               const TextField& smsText, const ImageRows& imageData) {
    // Replaces the whole buffer, so it has to come before the copies; nothing from an earlier use
    // of out survives.
    out = smiTemplate;
    const auto picture = imageData.begin();
    std::copy(smsText.begin(), smsText.end(), out.begin() + kTextOffset);
    std::copy_n(picture, kPictureFirstSize, out.begin() + kPictureFirstOffset);
    // Goes on in the picture where the first piece stopped.
    std::copy_n(picture + kPictureFirstSize, kPictureSecondSize,
                out.begin() + kPictureSecondOffset);
}

StoredFile AssembleStoredMessage(const StoredFile& smiTemplate, const TextField& smsText,
                                 const ImageRows& imageData) {
    StoredFile file{};
    AssembleStoredMessageInto(file, smiTemplate, smsText, imageData);
    return file;
}

void BuildStoredMessageInto(StoredFile& out, const TextField& smsText, const ImageRows& imageData,
                            const MessageFields& fields, const StoredFile& smiTemplate) {
    AssembleStoredMessageInto(out, smiTemplate, smsText, imageData);
    // Has to follow the assembly, whose template copy would wipe the fields out.
    ApplyFields(out, fields);
}

StoredFile BuildStoredMessage(const TextField& smsText, const ImageRows& imageData,
                              const MessageFields& fields, const StoredFile& smiTemplate) {
    StoredFile file{};
    BuildStoredMessageInto(file, smsText, imageData, fields, smiTemplate);
    return file;
}

TextItem Latin1Item(const TextField& smsText) {
    TextItem item;
    item.latin1 = smsText;
    return item;
}

TextItem Ucs2Item(std::u16string_view text, std::string_view latin1Signature) {
    TextItem item;
    item.encoding = TextEncoding::kUcs2;
    item.ucs2.assign(text.substr(0, kUcs2TextMaxLength));
    // The signature gets only the room the text leaves, and none when the text reaches the limit.
    for (const char ch : latin1Signature.substr(0, kUcs2TextMaxLength - item.ucs2.size())) {
        // Latin-1 codes equal the first 256 of Unicode, so widening is enough; without the
        // unsigned step 0xE9 could become U+FFE9 instead of U+00E9.
        item.ucs2.push_back(static_cast<char16_t>(static_cast<unsigned char>(ch)));
    }
    return item;
}

void BuildStoredMessageInto(StoredFile& out, const TextItem& text, const ImageRows& imageData,
                            const MessageFields& fields, const StoredFile& smiTemplate) {
    if (text.encoding == TextEncoding::kLatin1) {
        BuildStoredMessageInto(out, text.latin1, imageData, fields, smiTemplate);
        return;
    }
    // Sets the file header and the message fields; the blank text and the picture placed here are
    // overwritten by the loop below.
    BuildStoredMessageInto(out, TextField{}, imageData, fields, smiTemplate);
    // The three payloads as one stream: the version, the text item, then the bitmap item's
    // head and OTA header as the template has them, and the picture.
    const std::size_t units = std::min(text.ucs2.size(), kUcs2TextMaxLength);
    const std::size_t p1 = RecordOffset(1) + kRecordPayload;
    const std::size_t bitmapHead = kTextOffset + kTextSize;
    std::string stream;
    stream.reserve(kPayloadsSize);
    stream.push_back(smiTemplate[p1]);
    stream.push_back(static_cast<char>(kItemTextUcs2));
    // The length counts bytes, not units, high octet first: 50 units are 100 bytes, written 00 64.
    stream.push_back(static_cast<char>((2 * units) >> 8U));
    stream.push_back(static_cast<char>((2 * units) & 0xFFU));
    for (std::size_t i = 0; i < units; ++i) {
        stream.push_back(static_cast<char>(text.ucs2[i] >> 8U));
        stream.push_back(static_cast<char>(text.ucs2[i] & 0xFFU));
    }
    stream.append(View(smiTemplate).substr(bitmapHead, kItemHeadSize));
    stream.append(View(smiTemplate).substr(RecordOffset(2) + kRecordPayload, kOtaHeaderSize));
    stream.append(View(imageData));
    for (std::size_t k = 1; k <= kRecordCount; ++k) {
        const std::size_t from = kPayloadSize * (k - 1);
        // Cannot go below zero: even without text, the version, the text item's head and the 252
        // picture bytes make 256, which is where the third record starts.
        const std::size_t size = std::min(kPayloadSize, stream.size() - from);
        const auto payload =
            out.begin() + static_cast<std::ptrdiff_t>(RecordOffset(k) + kRecordPayload);
        // Clears what the first pass left, since the last piece may be shorter than the payload: a
        // stream of 301 bytes leaves 45 for the third record, and the rest stays 0xFF.
        std::fill_n(payload, kPayloadSize, static_cast<char>(0xFF));
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(from), size, payload);
        out[RecordOffset(k) + kRecordUserDataLength] =
            static_cast<char>(kUserDataHeaderSize + size);
    }
}

StoredFile BuildStoredMessage(const TextItem& text, const ImageRows& imageData,
                              const MessageFields& fields, const StoredFile& smiTemplate) {
    StoredFile file{};
    BuildStoredMessageInto(file, text, imageData, fields, smiTemplate);
    return file;
}

// Only the path's side is lowered, as the ending is lower case already: "A.SMI" matches, and so
// does a bare ".smi".
bool IsStoredMessageName(std::string_view path) {
    constexpr std::string_view kEnding = ".smi";
    if (path.size() < kEnding.size()) {
        return false;
    }
    return std::equal(
        kEnding.begin(), kEnding.end(), path.end() - kEnding.size(),
        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Stops short of the time stamp, which varies between messages. Input shorter than these bytes
// gives a shorter piece and so false.
bool StartsAsStoredMessage(std::string_view bytes) {
    const std::string_view header = View(kTemplateBytes).substr(0, kHeaderConstantSize);
    return bytes.substr(0, header.size()) == header;
}

// Slashes and colons cannot stand in a file name everywhere, so "12/05/24" and "10:30:00" give
// "12.05.24-10.30.00-out.smi".
std::string OutputFileName(std::string dateText, std::string timeText) {
    std::replace(dateText.begin(), dateText.end(), '/', '.');
    std::replace(timeText.begin(), timeText.end(), ':', '.');
    return dateText + "-" + timeText + "-out.smi";
}

TextField TextFieldFor(std::string_view latin1Text, std::string_view signature) {
    TextField field;
    field.fill(' ');
    const auto text = latin1Text.substr(0, field.size());
    // The text is cut to the field first, so this subtraction cannot wrap; a full text leaves no
    // room for the signature.
    const auto signed_ = signature.substr(0, field.size() - text.size());
    // The inner copy runs first and returns the place after the text, where the signature starts;
    // what neither covers keeps its spaces.
    std::copy(signed_.begin(), signed_.end(), std::copy(text.begin(), text.end(), field.begin()));
    return field;
}

TextField TextFieldFor(std::string_view latin1Text, const MessageFields& fields) {
    return TextFieldFor(latin1Text, fields.Suffix());
}

}  // namespace pelmora
