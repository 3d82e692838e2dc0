// SPDX-License-Identifier: GPL-3.0-or-later
// GIF through giflib: the first image only, drawn on the logical screen; what the image does
// not cover, and its transparent colour, show the white underneath.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/Translate.h"
#include "core/import/ChunkedRow.h"
#include "core/import/Decoders.h"
#include "core/import/ImportChecks.h"
#include "core/import/PixelSink.h"

namespace pelmora::decoding {
namespace {

using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba kClear{0, 0, 0, 0};

// State shared between giflib's read callback and ReadGif, which needs the failure because the
// callback itself can only return a count. It holds references, so the byte source and the name
// must outlive it.
struct GifSource {
    const ByteSource& bytes;
    const std::string& name;
    std::uint64_t at = 0;
    std::optional<Failure> failure;  // the file could not be read
};

int ReadBytes(GifFileType* gif, GifByteType* out, int count) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    // Asking for no more than what is left makes a truncated file yield a short count, which
    // giflib reports as its own error while failure stays empty. With 10 bytes left and 16 asked
    // for, n is 10.
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(
        static_cast<std::uint64_t>(std::max(count, 0)), source->bytes.size() - source->at));
    source->failure =
        ReadExactly(source->bytes, reinterpret_cast<char*>(out), n, source->at, source->name);
    if (source->failure) {
        return 0;
    }
    source->at += n;
    return static_cast<int>(n);
}

Failure GiflibFailure(int error, const std::string& name) {
    if (error == D_GIF_ERR_NOT_ENOUGH_MEM) {
        return OutOfMemory(name);
    }
    const char* text = GifErrorString(error);
    return Damaged(name, "GIF",
                   std::string("giflib: ") + (text != nullptr ? text : "unknown error"));
}

// Owns the giflib handle and closes it on every return path. Copying is deleted because two owners
// would close the same handle twice. giflib keeps the address of the source for its callback, so
// the source must outlive this object.
class GifFile {
public:
    GifFile(GifSource& source, int& error) : gif_(DGifOpen(&source, ReadBytes, &error)) {}
    ~GifFile() {
        if (gif_ != nullptr) {
            int ignored = 0;
            DGifCloseFile(gif_, &ignored);
        }
    }
    GifFile(const GifFile&) = delete;
    GifFile& operator=(const GifFile&) = delete;
    [[nodiscard]] GifFileType* get() const { return gif_; }

private:
    GifFileType* gif_;
};

class FirstImage {
public:
    FirstImage(GifFileType* gif, int transparent, PixelSink& sink, const std::string& name)
        : gif_(gif),
          frame_(gif->Image),
          name_(name),
          row_(sink),
          line_(static_cast<std::size_t>(frame_.Width)) {
        // The image's own colour table takes precedence over the shared one. With neither,
        // palette_ stays empty and Read refuses the file. A transparent index of -1 equals no i,
        // so all entries are then opaque.
        const ColorMapObject* map = frame_.ColorMap != nullptr ? frame_.ColorMap : gif->SColorMap;
        for (int i = 0; map != nullptr && i < map->ColorCount; ++i) {
            const GifColorType& c = map->Colors[i];
            palette_.push_back(i == transparent ? kClear : Rgba{c.Red, c.Green, c.Blue, 255});
        }
    }

    std::optional<Failure> Read() {
        const int width = gif_->SWidth;
        const int height = gif_->SHeight;
        if (frame_.Width <= 0 || frame_.Height <= 0) {
            return Damaged(name_, "GIF", Tr("its first image is empty"));
        }
        // Line relies on this check: it keeps both side margins from being negative and the row
        // numbers on the screen.
        if (frame_.Left < 0 || frame_.Top < 0 || frame_.Left + frame_.Width > width ||
            frame_.Top + frame_.Height > height) {
            return Damaged(name_, "GIF", Tr("its first image lies outside the picture"));
        }
        if (palette_.empty()) {
            return Damaged(name_, "GIF", Tr("it has no colour table"));
        }
        // The rows above and below the image have no stored line, so they are filled here. On a
        // screen 28 high, Top 4 and Height 20 leave rows 0 to 3 and 24 to 27.
        for (int y = 0; y < height; ++y) {
            if (y < frame_.Top || y >= frame_.Top + frame_.Height) {
                Clear(y);
            }
        }
        // Interlaced images store every 8th row from 0, then from 4, every 4th from 2, and
        // every 2nd from 1.
        static constexpr std::array<std::pair<int, int>, 4> kPasses{
            {{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
        // giflib hands over lines in stored order, so the passes work out where each belongs. For
        // a height of 10 they go to rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. The sink
        // therefore gets rows out of order.
        if (frame_.Interlace) {
            for (const auto& [first, step] : kPasses) {
                for (int fy = first; fy < frame_.Height; fy += step) {
                    if (auto failed = Line(frame_.Top + fy)) {
                        return failed;
                    }
                }
            }
        } else {
            for (int fy = 0; fy < frame_.Height; ++fy) {
                if (auto failed = Line(frame_.Top + fy)) {
                    return failed;
                }
            }
        }
        return std::nullopt;
    }

private:
    void Clear(int y) {
        row_.Start(y, 0);
        row_.AddRepeated(kClear.data(), gif_->SWidth);
        row_.Flush();
    }

    // Decodes the next stored line and writes it as the full-width screen row y. giflib keeps the
    // position in the stream, so the calls must follow the stored order, one for each image row.
    std::optional<Failure> Line(int y) {
        if (DGifGetLine(gif_, line_.data(), frame_.Width) == GIF_ERROR) {
            return GiflibFailure(gif_->Error, name_);
        }
        row_.Start(y, 0);
        row_.AddRepeated(kClear.data(), frame_.Left);
        for (const GifPixelType index : line_) {
            if (index >= palette_.size()) {
                return Damaged(name_, "GIF",
                               Format(Tr("a pixel names colour {1} of a palette of {2}"), index,
                                      palette_.size()));
            }
            row_.Add(palette_[index].data());
        }
        // This fills the row to the screen width: for 72 with Left 10 and Width 50, the parts are
        // 10 + 50 + 12.
        row_.AddRepeated(kClear.data(), gif_->SWidth - frame_.Left - frame_.Width);
        row_.Flush();
        return std::nullopt;
    }

    GifFileType* gif_;
    // The initialiser of line_ reads frame_, so frame_ must stay declared before it: members are
    // built in declaration order.
    const GifImageDesc& frame_;
    const std::string& name_;
    ChunkedRow row_;
    std::vector<GifPixelType> line_;
    std::vector<Rgba> palette_;
};

// The transparent index a graphic control block sets, or -1.
int TransparentIndex(const GifByteType* block) {
    // giflib puts the block's length in byte 0 and its data after it, so the length must be at
    // least 4 before byte 4 is read. Bit 0 of byte 1 says whether the index counts: 4, 1, 0, 0, 7
    // gives 7, but 4, 0, 0, 0, 7 gives -1.
    if (block == nullptr || block[0] < 4 || (block[1] & 1U) == 0) {
        return -1;
    }
    return block[4];
}

Result<ImageRows> ReadFrom(GifSource& source, const ImportOptions& options,
                           const std::string& name) {
    int error = 0;
    const GifFile file(source, error);
    GifFileType* gif = file.get();
    if (gif == nullptr) {
        return GiflibFailure(error, name);
    }
    // The screen size is checked before the sink is made, so an oversized picture is refused
    // first.
    if (auto refused = CheckDimensions(gif->SWidth, gif->SHeight, options, name)) {
        return *refused;
    }
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            return GiflibFailure(gif->Error, name);
        }
        if (type == TERMINATE_RECORD_TYPE) {
            return Damaged(name, "GIF", Tr("it ends before its first image"));
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) {
                return GiflibFailure(gif->Error, name);
            }
            if (code == GRAPHICS_EXT_FUNC_CODE) {
                transparent = TransparentIndex(block);
            }
            // The extension's remaining sub-blocks must be read to the end, which giflib marks
            // with a null block, or the next record type would be taken from the middle of its
            // data.
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
                    return GiflibFailure(gif->Error, name);
                }
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) {
            return Damaged(name, "GIF", Tr("it holds a block of no known kind"));
        }
        // This fills gif->Image, from which FirstImage takes its size and colour table, so it must
        // come before the constructor.
        if (DGifGetImageDesc(gif) == GIF_ERROR) {
            return GiflibFailure(gif->Error, name);
        }
        const std::unique_ptr<PixelSink> sink =
            MakePixelSink(options, gif->SWidth, gif->SHeight, gif->SWidth, gif->SHeight);
        FirstImage image(gif, transparent, *sink, name);
        if (auto failed = image.Read()) {
            return *failed;
        }
        return sink->Picture();
    }
}

}  // namespace

bool HasGifReader() {
    return true;
}

Result<ImageRows> ReadGif(const ByteSource& bytes, const ImportOptions& options,
                          const std::string& name) {
    GifSource source{bytes, name, 0, std::nullopt};
    Result<ImageRows> picture = ReadFrom(source, options, name);
    if (!picture && source.failure) {
        return *source.failure;  // giflib only saw a read fail
    }
    return picture;
}

}  // namespace pelmora::decoding
