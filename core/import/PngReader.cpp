// SPDX-License-Identifier: GPL-3.0-or-later
// PNG through libpng, with its limits set before the header is read; rows go to the sink as
// they are inflated, and nothing after the last row is read.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/import/Decoders.h"
#include "core/import/ImportChecks.h"
#include "core/import/PixelSink.h"

namespace pelmora::decoding {
namespace {

constexpr std::size_t kChunkMemory = std::size_t{8} << 20U;  // largest ancillary chunk
constexpr int kChunkCount = 128;                             // ancillary chunks kept

// What libpng's callbacks share with the reader: plain data, as libpng leaves by longjmp.
struct PngState {
    const unsigned char* data;
    std::size_t size;
    std::size_t at;
    std::size_t allocated;
    bool overBudget;
    bool outOfMemory;
    char message[256];
};

void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    std::strncpy(state->message, message, sizeof state->message - 1);
    png_longjmp(png, 1);
}

// Warnings are faults in ancillary data that libpng drops; the picture stays whole.
void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

constexpr std::size_t kHeader = 16;  // keeps malloc's alignment

png_voidp Allocate(png_structp png, png_alloc_size_t size) {
    auto* state = static_cast<PngState*>(png_get_mem_ptr(png));
    if (size > kDecoderMemory - state->allocated) {
        state->overBudget = true;
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr) {
        state->outOfMemory = true;
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    state->allocated += size;
    return block + kHeader;
}

void Release(png_structp png, png_voidp pointer) {
    if (pointer == nullptr) {
        return;
    }
    auto* state = static_cast<PngState*>(png_get_mem_ptr(png));
    unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
    png_alloc_size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    state->allocated -= size;
    std::free(block);
}

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    if (count > state->size - state->at) {
        png_error(png, "the file ends too soon");
    }
    std::memcpy(out, state->data + state->at, count);
    state->at += count;
}

std::uint32_t BigEndian32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v = v << 8U | static_cast<unsigned char>(b[at + i]);
    }
    return v;
}

struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    bool interlaced;
};

// The two steps that may end in libpng's longjmp hold no object with a destructor.
bool ReadHeader(png_structp png, png_infop info, PngHeader& header) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_user_limits(png, static_cast<png_uint_32>(kMaxSide),
                        static_cast<png_uint_32>(kMaxSide));
    png_set_chunk_cache_max(png, kChunkCount);
    png_set_chunk_malloc_max(png, kChunkMemory);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_read_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    header.interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    // Every kind becomes RGBA with 8 bits a channel (16-bit samples keep their high byte).
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    return true;
}

// Pixels of a picture `size` long that a pass holds, from `start` every 2^shift.
png_uint_32 PassSize(png_uint_32 size, int start, int shift) {
    const std::int64_t n = (std::int64_t{size} + (std::int64_t{1} << shift) - 1 - start) >> shift;
    return static_cast<png_uint_32>(n);
}

// Interlaced pictures come as their seven passes, each pixel put where it belongs.
bool ReadRows(png_structp png, const PngHeader& header, png_bytep row, PixelSink& sink) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    const int passes = header.interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
    for (int pass = 0; pass < passes; ++pass) {
        png_uint_32 columns = header.width;
        png_uint_32 rows = header.height;
        int x = 0;
        int step = 1;
        if (header.interlaced) {
            columns = PassSize(header.width, PNG_PASS_START_COL(pass), PNG_PASS_COL_SHIFT(pass));
            rows = PassSize(header.height, PNG_PASS_START_ROW(pass), PNG_PASS_ROW_SHIFT(pass));
            x = PNG_PASS_START_COL(pass);
            step = 1 << PNG_PASS_COL_SHIFT(pass);
        }
        if (columns == 0 || rows == 0) {
            continue;  // libpng skips empty passes too
        }
        for (png_uint_32 r = 0; r < rows; ++r) {
            png_read_row(png, row, nullptr);
            const std::int64_t y =
                header.interlaced
                    ? (std::int64_t{r} << PNG_PASS_ROW_SHIFT(pass)) + PNG_PASS_START_ROW(pass)
                    : std::int64_t{r};
            sink.Put(static_cast<int>(y), x, step, row, static_cast<int>(columns));
        }
    }
    return true;
}

class PngReadStruct {
public:
    explicit PngReadStruct(PngState& state)
        : png_(png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning, &state,
                                        Allocate, Release)),
          info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr) {}
    ~PngReadStruct() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngReadStruct(const PngReadStruct&) = delete;
    PngReadStruct& operator=(const PngReadStruct&) = delete;

    [[nodiscard]] png_structp png() const { return png_; }
    [[nodiscard]] png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

Failure Why(const PngState& state, const std::string& name) {
    if (state.outOfMemory) {
        return OutOfMemory(name);
    }
    if (state.overBudget) {
        return NeedsTooMuchMemory(name, "PNG");
    }
    return Damaged(name, "PNG", std::string("libpng: ") + state.message);
}

}  // namespace

bool HasPngReader() {
    return true;
}

Result<ImageRows> ReadPng(std::string_view bytes, const ImportOptions& options,
                          const std::string& name) {
    // The size is refused in the project's words before libpng sees the file.
    if (bytes.size() >= 24 && bytes.substr(12, 4) == "IHDR") {
        if (auto refused =
                CheckDimensions(BigEndian32(bytes, 16), BigEndian32(bytes, 20), options, name)) {
            return *refused;
        }
    }
    PngState state{};
    state.data = reinterpret_cast<const unsigned char*>(bytes.data());
    state.size = bytes.size();
    PngReadStruct reader(state);
    if (reader.info() == nullptr) {
        return OutOfMemory(name);
    }
    png_set_read_fn(reader.png(), &state, ReadBytes);

    PngHeader header{};
    if (!ReadHeader(reader.png(), reader.info(), header)) {
        return Why(state, name);
    }
    if (auto refused = CheckDimensions(header.width, header.height, options, name)) {
        return *refused;
    }
    std::vector<png_byte> row(png_get_rowbytes(reader.png(), reader.info()));
    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(header.height);
    const std::unique_ptr<PixelSink> sink = MakePixelSink(options, width, height, width, height);
    if (!ReadRows(reader.png(), header, row.data(), *sink)) {
        return Why(state, name);
    }
    return sink->Picture();
}

}  // namespace pelmora::decoding
