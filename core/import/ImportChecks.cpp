// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/ImportChecks.h"

#include <algorithm>

#include "core/Layout.h"
#include "core/Translate.h"

namespace pelmora::decoding {
namespace {

// Holds the checks, reads and failure messages that the format readers share. CheckDimensions
// decides from the header's size alone whether a picture may be decoded, and ReadHead builds on
// ReadExactly, which gives either all the bytes asked for or a failure. Where a function returns
// an optional failure, an empty one means success. The failures carry the caller's file name, so
// that the message can point at the file.
std::string SizeText(std::int64_t width, std::int64_t height) {
    return Format(Tr("{1}×{2} pixels"), width, height);
}

}  // namespace

std::optional<Failure> CheckDimensions(std::int64_t width, std::int64_t height,
                                       const ImportOptions& options, const std::string& name) {
    if (width <= 0 || height <= 0) {
        return InvalidContent(name, Format(Tr("its header gives the picture as {1}, which holds no "
                                              "pixel"),
                                           SizeText(width, height)));
    }
    // The sides are tested before the product, so width * height is only worked out for sides
    // already within kMaxSide.
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
        return InvalidContent(name, Format(Tr("the picture is {1}, more than this tool reads"),
                                           SizeText(width, height)));
    }
    if (!options.fit && (width != kPictureWidth || height != kPictureHeight)) {
        return InvalidContent(
            name, Format(Tr("the picture is {1}×{2} pixels, not 72×28 (add --fit to scale it)"),
                         width, height));
    }
    return std::nullopt;
}

Failure Damaged(const std::string& name, const std::string& format, const std::string& why) {
    return InvalidContent(name, Format(Tr("it is a damaged {1} ({2})"), format, why));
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
    // A short read without an error is reported as Changed: callers ask only for bytes the
    // source's size promised, so the file must have shrunk since.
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
    // The minimum is taken in 64 bits, so a huge file size is not cut short before the comparison.
    // A source of 10 bytes gives a head of 10, and an empty one an empty head.
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(count, source.size())), '\0');
    if (auto failed = ReadExactly(source, head.data(), head.size(), 0, name)) {
        return *failed;
    }
    return head;
}

Failure NeedsTooMuchMemory(const std::string& name, const std::string& format) {
    return InvalidContent(name, Format(Tr("decoding this {1} would take more than {2} MiB of "
                                          "memory, more than this tool allows"),
                                       format, kDecoderMemory >> 20U));
}

}  // namespace pelmora::decoding
