// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/ImportChecks.h"

#include <algorithm>

#include "core/Layout.h"

namespace pelmora::decoding {
namespace {

std::string SizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + "×" + std::to_string(height) + " pixels";
}

}  // namespace

std::optional<Failure> CheckDimensions(std::int64_t width, std::int64_t height,
                                       const ImportOptions& options, const std::string& name) {
    if (width <= 0 || height <= 0) {
        return InvalidContent(name, "its header gives the picture as " + SizeText(width, height) +
                                        ", which holds no pixel");
    }
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
        return InvalidContent(
            name, "the picture is " + SizeText(width, height) + ", more than this tool reads");
    }
    if (!options.fit && (width != kPictureWidth || height != kPictureHeight)) {
        return InvalidContent(name, "the picture is " + std::to_string(width) + "×" +
                                        std::to_string(height) +
                                        " pixels, not 72×28 (add --fit to scale it)");
    }
    return std::nullopt;
}

Failure Damaged(const std::string& name, const std::string& format, const std::string& why) {
    return InvalidContent(name, "it is a damaged " + format + " (" + why + ")");
}

Failure OutOfMemory(const std::string& name) {
    Failure f;
    f.kind = Failure::Kind::OutOfMemory;
    f.path = name;
    return f;
}

std::optional<Failure> ReadExactly(const ByteSource& source, char* into, std::size_t count,
                                   std::uint64_t from, const std::string& name) {
    const Result<std::size_t> got = source.ReadAt(into, count, from);
    if (got && got.value() == count) {
        return std::nullopt;
    }
    Failure f;
    if (got) {
        f.kind = Failure::Kind::Changed;
    } else {
        f = got.failure();
    }
    f.path = name;
    return f;
}

Result<std::string> ReadHead(const ByteSource& source, std::size_t count, const std::string& name) {
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(count, source.size())), '\0');
    if (auto failed = ReadExactly(source, head.data(), head.size(), 0, name)) {
        return *failed;
    }
    return head;
}

Failure NeedsTooMuchMemory(const std::string& name, const std::string& format) {
    return InvalidContent(name, "decoding this " + format + " would take more than " +
                                    std::to_string(kDecoderMemory >> 20U) +
                                    " MiB of memory, more than this tool allows");
}

}  // namespace pelmora::decoding
