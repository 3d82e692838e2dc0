// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Picture.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "cli/Input.h"
#include "core/BitmapFile.h"
#include "core/FileIo.h"
#include "core/FilePath.h"
#include "core/Layout.h"
#include "core/PictureRows.h"
#include "core/ReadFile.h"
#include "core/StoredMessage.h"
#include "core/Translate.h"
#include "core/import/Import.h"

namespace cli {
namespace {

std::string Quoted(const std::string& path) {
    return path == kStandardStream ? pelmora::Tr("standard input") : pelmora::QuotedName(path);
}

// The window's raw reading: the last 336 bytes, of a file or of all standard input.
// The raw reading takes any file's tail, so a PNG, GIF or JPEG would become a picture of
// noise without a word; those the first bytes name are sent to --auto instead.
pelmora::Result<void> NotADecodedFormat(std::string_view head, const std::string& path) {
    const pelmora::DetectedFormat format = pelmora::DetectPictureFormat(head);
    switch (format.format) {
        case pelmora::PictureFormat::Png:
        case pelmora::PictureFormat::Gif:
        case pelmora::PictureFormat::Jpeg:
            return pelmora::InvalidContent(
                path,
                pelmora::Format(pelmora::Tr("this is a {1} picture; use --auto"), format.name));
        case pelmora::PictureFormat::Bmp:
        case pelmora::PictureFormat::Other:
            break;
    }
    return {};
}

// Enough for a BMP's header up to its bit count, and a stored message's fixed header.
constexpr std::size_t kHeadBytes = 30;

unsigned Little(std::string_view bytes, std::size_t at, std::size_t size) {
    unsigned value = 0;
    for (std::size_t i = size; i-- > 0;) {
        value = (value << 8U) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The raw reading takes the tail of whatever the header says; the note names what it says.
void NoteOtherKind(std::string_view head, const std::string& path, const PictureOptions& options) {
    if (options.quiet) {
        return;
    }
    const std::string kind = OtherBmpKind(head);
    if (!kind.empty()) {
        const std::string note =
            pelmora::Format(pelmora::Tr("pelmora-cli: note: {1} is {2}, not a 72×28 one-bit one; "
                                        "its last 336 bytes are read as the window reads them. "
                                        "--auto reads it as it looks."),
                            Quoted(path), kind);
        std::fprintf(stderr, "%s\n", note.c_str());
    }
}

pelmora::ImageRows Transformed(const pelmora::BitmapBlock& tail, const PictureOptions& options) {
    pelmora::ImageRows image = pelmora::RowsFromBitmapBlock(tail);
    if (options.invert) {
        image = pelmora::Inverted(image);
    }
    if (options.flip) {
        image = pelmora::RowsReversed(image);
    }
    return image;
}

// The picture of bytes already read whole.
Picture PictureOfBytes(const std::string& all, const std::string& path,
                       const PictureOptions& options) {
    if (options.autoDecode) {
        return DecodePicture(all, options.fit, path);
    }
    const std::string_view head = std::string_view(all).substr(0, kHeadBytes);
    if (const pelmora::Result<void> raw = NotADecodedFormat(head, path); !raw) {
        return raw.failure();
    }
    if (all.size() < pelmora::kBitmapBlockSize) {
        pelmora::Failure f;
        f.kind = pelmora::Failure::Kind::TooShort;
        f.path = path;
        f.size = all.size();
        f.limit = pelmora::kBitmapBlockSize;
        f.detail = pelmora::Tr("a 72×28 one-bit bitmap");
        return f;
    }
    NoteOtherKind(head, path, options);
    return Transformed(pelmora::FirstBytes<pelmora::kBitmapBlockSize>(
                           std::string_view(all).substr(all.size() - pelmora::kBitmapBlockSize)),
                       options);
}

pelmora::Result<PictureOrMessage> Read(const std::string& path, const PictureOptions& options,
                                       bool messages, bool byName) {
    PictureOrMessage out;
    const bool named = messages && byName && pelmora::IsStoredMessageName(path);
    if (path != kStandardStream && !options.autoDecode && !named) {
        // The raw reading of a named file reads its two ends only, whatever its size.
        pelmora::Result<pelmora::BitmapFileEnds> ends =
            pelmora::ReadBitmapFileEnds(path, kHeadBytes);
        if (!ends) {
            return ends.failure();
        }
        const std::string& head = ends.value().head;
        if (!(messages && pelmora::StartsAsStoredMessage(head))) {
            // A picture format is named even when the file is too short for a bitmap's rows.
            if (const pelmora::Result<void> raw = NotADecodedFormat(head, path); !raw) {
                return raw.failure();
            }
            if (!ends.value().tail) {
                return ends.value().tail.failure();
            }
            NoteOtherKind(head, path, options);
            out.picture = Transformed(ends.value().tail.value(), options);
            return out;
        }
    }
    if (options.autoDecode && options.fit && path != kStandardStream && !named) {
        // Read as it is decoded: a file of any size costs a row's memory, not its own. A
        // stored message given so is refused for --auto's sake before it is read.
        const pelmora::Result<std::unique_ptr<pelmora::ByteSource>> source =
            pelmora::OpenFileSource(path);
        if (!source) {
            return source.failure();
        }
        pelmora::ImportOptions fit;
        fit.fit = true;
        Picture picture = pelmora::ImportPicture(*source.value(), fit, path);
        if (!picture) {
            return picture.failure();
        }
        out.picture = picture.value();
        return out;
    }
    pelmora::Result<std::string> bytes = ReadInput(path);
    if (!bytes) {
        return bytes.failure();
    }
    if (named || (messages && pelmora::StartsAsStoredMessage(bytes.value()))) {
        out.isMessage = true;
        out.message = std::move(bytes).value();
        return out;
    }
    Picture picture = PictureOfBytes(bytes.value(), path, options);
    if (!picture) {
        return picture.failure();
    }
    out.picture = picture.value();
    return out;
}

}  // namespace

std::string OtherBmpKind(std::string_view head) {
    constexpr std::size_t kInfoSizeAt = 14;
    if (head.size() < kInfoSizeAt + 4 || head.substr(0, 2) != "BM") {
        return {};
    }
    const unsigned infoSize = Little(head, kInfoSizeAt, 4);
    long width = 0;
    long height = 0;
    unsigned bits = 0;
    if (infoSize == 12 && head.size() >= 26) {  // the OS/2 header: 16-bit sizes
        width = static_cast<long>(Little(head, 18, 2));
        height = static_cast<long>(Little(head, 20, 2));
        bits = Little(head, 24, 2);
    } else if (infoSize >= 40 && head.size() >= 30) {
        width = static_cast<std::int32_t>(Little(head, 18, 4));
        height = static_cast<std::int32_t>(Little(head, 22, 4));
        bits = Little(head, 28, 2);
    } else {
        return {};
    }
    height = height < 0 ? -height : height;  // a negative height stores the rows top down
    if (width == pelmora::kPictureWidth && height == pelmora::kPictureHeight && bits == 1) {
        return {};
    }
    const std::string depth =
        bits == 1 ? pelmora::Tr("one-bit") : pelmora::Format(pelmora::Tr("{1}-bit"), bits);
    const std::string w = std::to_string(width);
    const bool an = w[0] == '8' || width == 11 || width == 18;  // "an eight", "an eleven"
    return pelmora::Format(
        an ? pelmora::Tr("an {1}×{2} {3} BMP") : pelmora::Tr("a {1}×{2} {3} BMP"), w, height,
        depth);
}

Picture DecodePicture(std::string_view bytes, bool fit, const std::string& name) {
    pelmora::ImportOptions options;
    options.fit = fit;
    return pelmora::ImportPicture(bytes, options, name);
}

Picture ReadPicture(const std::string& path, const PictureOptions& options) {
    pelmora::Result<PictureOrMessage> read = Read(path, options, false, false);
    if (!read) {
        return read.failure();
    }
    return read.value().picture;
}

pelmora::Result<PictureOrMessage> ReadPictureOrMessage(const std::string& path,
                                                       const PictureOptions& options, bool byName) {
    return Read(path, options, true, byName);
}

}  // namespace cli
