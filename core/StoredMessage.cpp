// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/StoredMessage.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>

#include "core/Layout.h"

namespace pelmora {

std::optional<std::string> TemplateFromList(std::string_view list) {
    std::string bytes;
    bytes.reserve(kFileSize);
    const char* p = list.data();
    const char* const end = list.data() + list.size();
    while (p < end) {
        unsigned value = 0;
        const auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc{} || value > 255 || (next != end && *next != ',')) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(value));
        p = next == end ? end : next + 1;
        if (next != end && p == end) {
            return std::nullopt;  // a trailing comma
        }
    }
    if (bytes.size() != kFileSize) {
        return std::nullopt;
    }
    return bytes;
}

void AssembleStoredMessageInto(char* out, std::string_view smiTemplate, std::string_view smsText,
                               std::string_view imageData) {
    assert(smiTemplate.size() == kFileSize && smsText.size() == kTextSize &&
           imageData.size() == kImageSize);
    std::memcpy(out, smiTemplate.data(), kFileSize);
    std::memcpy(out + kTextOffset, smsText.data(), kTextSize);
    std::memcpy(out + kPictureFirstOffset, imageData.data(), kPictureFirstSize);
    std::memcpy(out + kPictureSecondOffset, imageData.data() + kPictureFirstSize,
                kPictureSecondSize);
}

std::string AssembleStoredMessage(std::string_view smiTemplate, std::string_view smsText,
                                  std::string_view imageData) {
    std::string file(kFileSize, '\0');
    AssembleStoredMessageInto(file.data(), smiTemplate, smsText, imageData);
    return file;
}

std::string OutputFileName(std::string dateText, std::string timeText) {
    std::replace(dateText.begin(), dateText.end(), '/', '.');
    std::replace(timeText.begin(), timeText.end(), ':', '.');
    return dateText + "-" + timeText + "-out.smi";
}

std::string TextFieldFor(std::string_view latin1Text) {
    std::string field(latin1Text);
    field += kSignatureSuffix;
    field.resize(kTextSize, ' ');
    return field;
}

}  // namespace pelmora
