// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/PngWriter.h"
#include "core/Translate.h"

#include <png.h>

#include <csetjmp>
#include <utility>

namespace pelmora {
namespace {

// Where libpng's output and its last error text go.
struct Encoding {
    std::string bytes;
    std::string error;
};

// libpng may call this many times for one picture, with pieces of any size, so each call adds to
// the end of the string.
void Append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<Encoding*>(png_get_io_ptr(png));
    out->bytes.append(reinterpret_cast<const char*>(data), size);
}

// The bytes are already in the string. A null pointer in its place would make libpng fall back to
// its own flush, which takes the io pointer for a FILE.
void Flush(png_structp /*png*/) {}

[[noreturn]] void Refuse(png_structp png, png_const_charp message) {
    auto* out = static_cast<Encoding*>(png_get_error_ptr(png));
    out->error = message;
    // libpng requires that an error handler never returns. The text is copied first, and the jump
    // then lands in EncodePng's setjmp with the value 1.
    png_longjmp(png, 1);
}

void Warn(png_structp /*png*/, png_const_charp /*message*/) {}

}  // namespace

bool CanWritePng() {
    return true;
}

Result<std::string> EncodePng(const std::string& rgb, std::uint32_t width, std::uint32_t height,
                              const std::string& name) {
    // The row pointers below rely on this: a 2×2 picture must bring exactly 12 bytes. A 0×0
    // picture with no bytes passes here and is refused by png_set_IHDR.
    if (rgb.size() != static_cast<std::size_t>(width) * height * 3) {
        return InvalidContent(name, Tr("the picture's size does not match its pixels"),
                              Failure::Step::Write);
    }
    Encoding out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, &Refuse, &Warn);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // A null png leaves info null too, so one test covers both failures; the destroy call accepts
    // a null png.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return InvalidContent(name, Tr("there is not enough memory to start libpng"),
                              Failure::Step::Write);
    }
    // Must stand before the calls below, since any of them may end in Refuse and come back here.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return InvalidContent(name, Format(Tr("libpng refused the picture: {1}"), out.error),
                              Failure::Step::Write);
    }
    png_set_write_fn(png, &out, &Append, &Flush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y) {
        // libpng takes rows as non-const; it does not change them.
        auto* row = reinterpret_cast<png_bytep>(const_cast<char*>(rgb.data())) +
                    static_cast<std::size_t>(y) * width * 3;
        // With a width of 2, row 1 starts at byte 6.
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::move(out.bytes);
}

}  // namespace pelmora
