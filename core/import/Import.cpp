// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/Import.h"

#include <new>
#include <stdexcept>
#include <vector>

#include "core/Translate.h"
#include "core/import/Decoders.h"
#include "core/import/ImportChecks.h"

namespace pelmora {
namespace {

// "BMP, PNG, GIF and JPEG", or as many of them as this build reads.
std::string Readable() {
    std::vector<std::string> names{"BMP"};
    if (decoding::HasPngReader()) {
        names.emplace_back("PNG");
    }
    if (decoding::HasGifReader()) {
        names.emplace_back("GIF");
    }
    if (decoding::HasJpegReader()) {
        names.emplace_back("JPEG");
    }
    // The full set is a single translatable sentence; a smaller set is pieced together below.
    if (names.size() == 4) {
        return Tr("the formats read are BMP, PNG, GIF and JPEG");
    }
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Nothing goes before the first name, the translated "and" before the last, and a comma
        // before those between. Three names give "BMP, PNG and JPEG", two give "BMP and PNG".
        list += (i == 0 ? "" : i + 1 == names.size() ? " " + Tr("and") + " " : ", ") + names[i];
    }
    return Format(names.size() == 1 ? Tr("this build reads {1} only") : Tr("this build reads {1}"),
                  list);
}

// English says "an" before the names read with a vowel first.
bool TakesAn(const std::string& name) {
    return name == "HDR" || name == "ICO" || name == "SVG" || name == "EXR" || name == "XCF" ||
           name == "XPM" || name == "AVIF";
}

// Covers both a file of unknown format, whose name is empty, and one that was recognised but has
// no reader in this build, which is refused by its name.
Failure NotReadable(const DetectedFormat& format, const std::string& name) {
    if (format.name.empty()) {
        return InvalidContent(name,
                              Format(Tr("it is not a picture of a known format; {1}"), Readable()));
    }
    return InvalidContent(name, Format(TakesAn(format.name) ? Tr("it is an {1} picture; {2}")
                                                            : Tr("it is a {1} picture; {2}"),
                                       format.name, Readable()));
}

// Enough of a file's start for every signature DetectPictureFormat knows.
constexpr std::size_t kSignatureBytes = 64;

// Picks the reader from the file's first bytes. The head is read by position, so the reader still
// gets the source from its beginning. A format whose reader is absent breaks out of the switch and
// ends in NotReadable, just as Other does.
Result<ImageRows> Decode(const ByteSource& source, const ImportOptions& options,
                         const std::string& name) {
    const Result<std::string> head = decoding::ReadHead(source, kSignatureBytes, name);
    if (!head) {
        return head.failure();
    }
    const DetectedFormat format = DetectPictureFormat(head.value());
    switch (format.format) {
        case PictureFormat::Bmp:
            return decoding::ReadBmp(source, options, name);
        case PictureFormat::Png:
            if (decoding::HasPngReader()) {
                return decoding::ReadPng(source, options, name);
            }
            break;
        case PictureFormat::Gif:
            if (decoding::HasGifReader()) {
                return decoding::ReadGif(source, options, name);
            }
            break;
        case PictureFormat::Jpeg:
            if (decoding::HasJpegReader()) {
                return decoding::ReadJpeg(source, options, name);
            }
            break;
        case PictureFormat::Other:
            break;
    }
    return NotReadable(format, name);
}

}  // namespace

Result<ImageRows> ImportPicture(std::string_view bytes, const ImportOptions& options,
                                const std::string& name) {
    return ImportPicture(MemorySource(bytes), options, name);
}

Result<ImageRows> ImportPicture(const ByteSource& source, const ImportOptions& options,
                                const std::string& name) {
    // The readers run inside this try, so a failed allocation becomes an OutOfMemory failure
    // instead of leaving as an exception. length_error counts too, because a string or vector
    // throws it when asked to grow beyond max_size. Exceptions of other types pass through.
    try {
        return Decode(source, options, name);
    } catch (const std::bad_alloc&) {
        return decoding::OutOfMemory(name);
    } catch (const std::length_error&) {
        return decoding::OutOfMemory(name);
    }
}

}  // namespace pelmora
