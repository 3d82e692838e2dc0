// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Picture.h"

#include <memory>
#include <utility>

#include "cli/Input.h"
#include "core/BitmapFile.h"
#include "core/FileIo.h"
#include "core/FilePath.h"
#include "core/Layout.h"
#include "core/PictureRows.h"
#include "core/ReadFile.h"
#include "core/import/Import.h"

namespace cli {
namespace {

// The window's raw reading: the last 336 bytes, of a file or of all standard input.
// The raw reading takes any file's tail, so a PNG, GIF or JPEG would become a picture of
// noise without a word; those the first bytes name are sent to --auto instead.
pelmora::Result<void> NotADecodedFormat(std::string_view head, const std::string& path) {
    const pelmora::DetectedFormat format = pelmora::DetectPictureFormat(head);
    switch (format.format) {
        case pelmora::PictureFormat::Png:
        case pelmora::PictureFormat::Gif:
        case pelmora::PictureFormat::Jpeg:
            return pelmora::InvalidContent(path,
                                           "this is a " + format.name + " picture; use --auto");
        case pelmora::PictureFormat::Bmp:
        case pelmora::PictureFormat::Other:
            break;
    }
    return {};
}

constexpr std::size_t kHeadBytes = 16;

pelmora::Result<pelmora::BitmapBlock> ReadRawTail(const std::string& path) {
    if (path != kStandardStream) {
        pelmora::Result<pelmora::BitmapFileEnds> ends =
            pelmora::ReadBitmapFileEnds(path, kHeadBytes);
        if (!ends) {
            return ends.failure();
        }
        // A picture format is named even when the file is too short for a bitmap's rows.
        if (const pelmora::Result<void> raw = NotADecodedFormat(ends.value().head, path); !raw) {
            return raw.failure();
        }
        return std::move(ends.value().tail);
    }
    const pelmora::Result<std::string> bytes = ReadInput(path);
    if (!bytes) {
        return bytes.failure();
    }
    const std::string& all = bytes.value();
    if (const pelmora::Result<void> raw =
            NotADecodedFormat(std::string_view(all).substr(0, kHeadBytes), path);
        !raw) {
        return raw.failure();
    }
    if (all.size() < pelmora::kBitmapBlockSize) {
        pelmora::Failure f;
        f.kind = pelmora::Failure::Kind::TooShort;
        f.path = path;
        f.size = all.size();
        f.limit = pelmora::kBitmapBlockSize;
        f.detail = "a 72×28 one-bit bitmap";
        return f;
    }
    return pelmora::FirstBytes<pelmora::kBitmapBlockSize>(
        std::string_view(all).substr(all.size() - pelmora::kBitmapBlockSize));
}

}  // namespace

Picture DecodePicture(std::string_view bytes, bool fit, const std::string& name) {
    pelmora::ImportOptions options;
    options.fit = fit;
    return pelmora::ImportPicture(bytes, options, name);
}

Picture ReadPicture(const std::string& path, const PictureOptions& options) {
    if (!options.autoDecode) {
        const pelmora::Result<pelmora::BitmapBlock> tail = ReadRawTail(path);
        if (!tail) {
            return tail.failure();
        }
        pelmora::ImageRows image = pelmora::RowsFromBitmapBlock(tail.value());
        if (options.invert) {
            image = pelmora::Inverted(image);
        }
        if (options.flip) {
            image = pelmora::RowsReversed(image);
        }
        return image;
    }
    if (options.fit && path != kStandardStream) {
        // Read as it is decoded: a file of any size costs a row's memory, not its own.
        const pelmora::Result<std::unique_ptr<pelmora::ByteSource>> source =
            pelmora::OpenFileSource(path);
        if (!source) {
            return source.failure();
        }
        pelmora::ImportOptions fit;
        fit.fit = true;
        return pelmora::ImportPicture(*source.value(), fit, path);
    }
    const pelmora::Result<std::string> bytes = ReadInput(path);
    if (!bytes) {
        return bytes.failure();
    }
    return DecodePicture(bytes.value(), options.fit, path);
}

}  // namespace cli
