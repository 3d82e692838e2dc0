// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StoredMessage.h"

#include <algorithm>
#include <cctype>

#include "core/Layout.h"

namespace pelmora {
namespace {

constexpr std::size_t kHeaderConstantSize = 9;  // the header's bytes before its time stamp

}  // namespace

void AssembleStoredMessageInto(StoredFile& out, const StoredFile& smiTemplate,
                               const TextField& smsText, const ImageRows& imageData) {
    out = smiTemplate;
    const auto picture = imageData.begin();
    std::copy(smsText.begin(), smsText.end(), out.begin() + kTextOffset);
    std::copy_n(picture, kPictureFirstSize, out.begin() + kPictureFirstOffset);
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
    ApplyFields(out, fields);
}

StoredFile BuildStoredMessage(const TextField& smsText, const ImageRows& imageData,
                              const MessageFields& fields, const StoredFile& smiTemplate) {
    StoredFile file{};
    BuildStoredMessageInto(file, smsText, imageData, fields, smiTemplate);
    return file;
}

bool IsStoredMessageName(std::string_view path) {
    constexpr std::string_view kEnding = ".smi";
    if (path.size() < kEnding.size()) {
        return false;
    }
    return std::equal(
        kEnding.begin(), kEnding.end(), path.end() - kEnding.size(),
        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

bool StartsAsStoredMessage(std::string_view bytes) {
    const std::string_view header = View(kTemplateBytes).substr(0, kHeaderConstantSize);
    return bytes.substr(0, header.size()) == header;
}

std::string OutputFileName(std::string dateText, std::string timeText) {
    std::replace(dateText.begin(), dateText.end(), '/', '.');
    std::replace(timeText.begin(), timeText.end(), ':', '.');
    return dateText + "-" + timeText + "-out.smi";
}

TextField TextFieldFor(std::string_view latin1Text, std::string_view signature) {
    TextField field;
    field.fill(' ');
    const auto text = latin1Text.substr(0, field.size());
    const auto signed_ = signature.substr(0, field.size() - text.size());
    std::copy(signed_.begin(), signed_.end(), std::copy(text.begin(), text.end(), field.begin()));
    return field;
}

TextField TextFieldFor(std::string_view latin1Text, const MessageFields& fields) {
    return TextFieldFor(latin1Text, fields.Suffix());
}

}  // namespace pelmora
