// SPDX-License-Identifier: GPL-3.0-or-later
// PNG through libpng, with its limits set before the header is read; rows go to the sink as
// they are inflated, and nothing after the last row is read.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/Translate.h"
#include "core/import/Decoders.h"
#include "core/import/ImportChecks.h"
#include "core/import/PixelSink.h"

namespace pelmora::decoding {
namespace {

constexpr std::size_t kChunkMemory = std::size_t{8} << 20U;  // largest ancillary chunk
constexpr int kChunkCount = 128;                             // ancillary chunks kept

// What libpng's callbacks share with the reader: plain data, as libpng leaves by longjmp.
struct PngState {
    const ByteSource* source;
    std::optional<Failure>* readFailure;  // set when the source cannot be read
    const std::string* name;
    std::uint64_t size;
    std::uint64_t at;
    std::size_t allocated;
    bool overBudget;
    bool outOfMemory;
    char message[256];
    png_uint_32 width;
    png_uint_32 height;
    bool interlaced;
    bool headerSeen;
    std::uint64_t rowsToCome;
    PixelSink* sink;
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

std::uint32_t BigEndian32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v = v << 8U | static_cast<unsigned char>(b[at + i]);
    }
    return v;
}

// Pixels of a picture `size` long that a pass holds, from `start` every 2^shift.
png_uint_32 PassSize(png_uint_32 size, int start, int shift) {
    const std::int64_t n = (std::int64_t{size} + (std::int64_t{1} << shift) - 1 - start) >> shift;
    return static_cast<png_uint_32>(n);
}

std::uint64_t RowsToCome(png_uint_32 width, png_uint_32 height, bool interlaced) {
    if (!interlaced) {
        return height;
    }
    std::uint64_t rows = 0;
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
        if (PassSize(width, PNG_PASS_START_COL(pass), PNG_PASS_COL_SHIFT(pass)) != 0) {
            rows += PassSize(height, PNG_PASS_START_ROW(pass), PNG_PASS_ROW_SHIFT(pass));
        }
    }
    return rows;
}

PngState& StateOf(png_structp png) {
    return *static_cast<PngState*>(png_get_progressive_ptr(png));
}

// The header is in: every kind becomes RGBA with 8 bits a channel (16-bit samples keep
// their high byte), and interlaced pictures come as their seven passes.
void OnHeader(png_structp png, png_infop info) {
    PngState& state = StateOf(png);
    if (png_get_image_width(png, info) != state.width ||
        png_get_image_height(png, info) != state.height) {
        png_error(png, "the header changed while it was read");
    }
    state.interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    state.rowsToCome = RowsToCome(state.width, state.height, state.interlaced);
    state.headerSeen = true;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_start_read_image(png);
}

// One row of the picture, or of one of its passes.
void OnRow(png_structp png, png_bytep row, png_uint_32 number, int pass) {
    PngState& state = StateOf(png);
    if (row == nullptr || state.rowsToCome == 0) {
        return;
    }
    png_uint_32 columns = state.width;
    int x = 0;
    int step = 1;
    std::int64_t y = number;
    if (state.interlaced) {
        columns = PassSize(state.width, PNG_PASS_START_COL(pass), PNG_PASS_COL_SHIFT(pass));
        x = PNG_PASS_START_COL(pass);
        step = 1 << PNG_PASS_COL_SHIFT(pass);
        y = (std::int64_t{number} << PNG_PASS_ROW_SHIFT(pass)) + PNG_PASS_START_ROW(pass);
    }
    state.sink->Put(static_cast<int>(y), x, step, row, static_cast<int>(columns));
    --state.rowsToCome;
}

constexpr std::size_t kFeed = 16 << 10;

// The next n bytes of the file into buffer; false (with the failure kept) if they cannot be read.
bool ReadNext(PngState& state, png_bytep buffer, std::size_t n) {
    *state.readFailure =
        ReadExactly(*state.source, reinterpret_cast<char*>(buffer), n, state.at, *state.name);
    return !state.readFailure->has_value();
}

// The file is handed over a little at a time until the last row is in, so whatever follows
// it (however much it would inflate to) is never read. Holds no object with a destructor,
// as libpng leaves by longjmp.
bool Feed(png_structp png, png_infop info, PngState& state, png_bytep buffer) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_user_limits(png, static_cast<png_uint_32>(kMaxSide),
                        static_cast<png_uint_32>(kMaxSide));
    png_set_chunk_cache_max(png, kChunkCount);
    png_set_chunk_malloc_max(png, kChunkMemory);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_progressive_read_fn(png, &state, OnHeader, OnRow, nullptr);
    while (state.at < state.size && (!state.headerSeen || state.rowsToCome > 0)) {
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(kFeed, state.size - state.at));
        if (!ReadNext(state, buffer, n)) {
            return true;
        }
        state.at += n;
        png_process_data(png, info, buffer, n);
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

Result<ImageRows> ReadPng(const ByteSource& source, const ImportOptions& options,
                          const std::string& name) {
    const Result<std::string> head = ReadHead(source, 24, name);
    if (!head) {
        return head.failure();
    }
    const std::string_view bytes = head.value();
    // The size is read and refused in the project's words before libpng sees the file.
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") {
        return Damaged(name, "PNG", Tr("it does not begin with its header chunk"));
    }
    PngState state{};
    state.width = BigEndian32(bytes, 16);
    state.height = BigEndian32(bytes, 20);
    if (auto refused = CheckDimensions(state.width, state.height, options, name)) {
        return *refused;
    }
    const int width = static_cast<int>(state.width);
    const int height = static_cast<int>(state.height);
    const std::unique_ptr<PixelSink> sink = MakePixelSink(options, width, height, width, height);
    std::vector<png_byte> buffer(kFeed);
    std::optional<Failure> readFailure;
    state.source = &source;
    state.readFailure = &readFailure;
    state.name = &name;
    state.size = source.size();
    state.sink = sink.get();
    PngReadStruct reader(state);
    if (reader.info() == nullptr) {
        return OutOfMemory(name);
    }
    if (!Feed(reader.png(), reader.info(), state, buffer.data())) {
        return Why(state, name);
    }
    if (readFailure) {
        return *readFailure;
    }
    if (!state.headerSeen || state.rowsToCome > 0) {
        return Damaged(name, "PNG", Tr("the file ends before its last row"));
    }
    return sink->Picture();
}

}  // namespace pelmora::decoding
