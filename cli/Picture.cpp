// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Picture.h"

#include "cli/Input.h"
#include "core/BitmapFile.h"
#include "core/Layout.h"
#include "core/PictureRows.h"
#include "core/import/Import.h"

namespace cli {
namespace {

// The window's raw reading: the last 336 bytes, of a file or of all standard input.
pelmora::Result<pelmora::BitmapBlock> ReadRawTail(const std::string& path) {
    if (path != kStandardStream) {
        return pelmora::ReadBitmapTail(path);
    }
    const pelmora::Result<std::string> bytes = ReadInput(path);
    if (!bytes) {
        return bytes.failure();
    }
    const std::string& all = bytes.value();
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
    const pelmora::Result<std::string> bytes = ReadInput(path);
    if (!bytes) {
        return bytes.failure();
    }
    return DecodePicture(bytes.value(), options.fit, path);
}

}  // namespace cli
