// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StoredMessage.h"

#include <algorithm>

#include "core/Layout.h"

namespace pelmora {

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

}  // namespace pelmora
