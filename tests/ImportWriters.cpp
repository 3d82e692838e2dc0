// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportWriters.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

#include <jpeglib.h>

namespace writers {
namespace {

// Encodes an Image as the bytes of a BMP, PNG, JPEG or GIF file, with the kind argument choosing
// the variant. Bmp lays out every byte itself; the others drive libpng, libjpeg and giflib and
// collect what those write into the returned string. Colours and IndexOf serve the palette
// formats: the first builds the palette from the image, the second turns each pixel into its place
// there. Bmp needs its pixel data before its header, because the header records their size.
void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFFU);
    out += static_cast<char>((v >> 8U) & 0xFFU);
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFFU);
    Put16(out, v >> 16U);
}

// Entries stand in order of first appearance, reading the pixels as stored, so the first pixel's
// colour is index 0 unless Bmp reverses the palette.
std::vector<Rgba> Colours(const Image& image) {
    std::vector<Rgba> colours;
    for (const Rgba& p : image.pixels) {
        if (std::find(colours.begin(), colours.end(), p) == colours.end()) {
            colours.push_back(p);
        }
    }
    return colours;
}

// A colour that is missing gives palette.size(), which is no valid index, so the palette must come
// from the same image.
unsigned IndexOf(const std::vector<Rgba>& palette, const Rgba& p) {
    return static_cast<unsigned>(std::find(palette.begin(), palette.end(), p) - palette.begin());
}

// A channel's top bits placed where the mask says.
std::uint32_t Field(std::uint8_t value, std::uint32_t mask) {
    // __builtin_ctz is undefined for zero, so a channel without a mask has to leave here.
    if (mask == 0) {
        return 0;
    }
    const int shift = __builtin_ctz(mask);
    const int bits = __builtin_popcount(mask);
    // For mask 0x03E0 the shift is 5 and the width 5 bits: 255 >> 3 = 31, and 31 << 5 = 0x03E0. A
    // 10-bit mask instead gives 255 << 2 = 1020. The mask's bits must be contiguous.
    const std::uint32_t v =
        bits >= 8 ? std::uint32_t{value} << (bits - 8) : std::uint32_t{value} >> (8 - bits);
    return (v << shift) & mask;
}

// Runs of two or more as runs, stretches of three or more others as literals.
void RunLengthRow(std::string& out, const std::vector<unsigned>& row, bool four, bool jump) {
    std::size_t x = 0;
    // A jump is the escape 0, 2, then the columns and rows to move. It writes no pixels, so only
    // leading pixels of index 0 are left out, at most 255 because the distance is one byte.
    if (jump) {
        while (x < row.size() && x < 255 && row[x] == 0) {
            ++x;
        }
        if (x > 0) {
            out += std::string("\0\2", 2);
            out += static_cast<char>(x);
            out += '\0';
        }
    }
    // Length of the run of equal indexes at i, at least 1 and at most 255, the largest count a
    // byte holds.
    auto runAt = [&](std::size_t i) {
        std::size_t n = 1;
        while (i + n < row.size() && n < 255 && row[i + n] == row[i]) {
            ++n;
        }
        return n;
    };
    while (x < row.size()) {
        const std::size_t run = runAt(x);
        if (run >= 2) {
            out += static_cast<char>(run);
            // In RLE4 the byte holds two indexes that alternate along the run, so the same one
            // goes in both halves: index 5 gives 0x55.
            out += static_cast<char>(four ? (row[x] << 4U) | row[x] : row[x]);
            x += run;
            continue;
        }
        std::size_t n = 0;
        // The stretch stops where a run of two or more begins. The pixel at x starts no such run,
        // so n is at least 1 and the outer loop moves on.
        while (x + n < row.size() && n < 254 && runAt(x + n) < 2) {
            ++n;
        }
        // After a zero byte the counts 0, 1 and 2 mean end of line, end of bitmap and jump, so one
        // or two pixels cannot be a literal stretch and go out as runs of one.
        if (n < 3) {
            for (std::size_t i = 0; i < n; ++i) {
                out += '\1';
                out += static_cast<char>(four ? row[x + i] << 4U : row[x + i]);
            }
        } else {
            out += '\0';
            out += static_cast<char>(n);
            std::string data;
            for (std::size_t i = 0; i < n; ++i) {
                if (!four) {
                    data += static_cast<char>(row[x + i]);
                } else if (i % 2 == 0) {
                    // Even pixels open a byte in its high half and odd ones fill the low half:
                    // indexes 1, 2, 3 become 0x12, 0x30.
                    data += static_cast<char>(row[x + i] << 4U);
                } else {
                    data.back() =
                        static_cast<char>(static_cast<unsigned char>(data.back()) | row[x + i]);
                }
            }
            // Literal data must end on a 16-bit boundary; the count written above still counts
            // pixels, not the padding.
            if (data.size() % 2 != 0) {
                data += '\0';
            }
            out += data;
        }
        x += n;
    }
    out += std::string("\0\0", 2);
}

}  // namespace

// Pixels are coded first, then the info header with any masks, then the palette, and last the
// 14-byte file header, whose size and offset fields depend on the lengths of the other parts.
std::string Bmp(const Image& image, const BmpKind& kind) {
    const int bpp = kind.bitsPerPixel;
    std::vector<Rgba> palette;
    if (bpp <= 8) {
        palette = Colours(image);
        if (palette.size() > (1U << static_cast<unsigned>(bpp))) {
            throw std::invalid_argument("too many colours for the palette");
        }
        // Reversing before any index is looked up changes the stored indexes but not the picture
        // they show.
        if (kind.paletteInReverse) {
            std::reverse(palette.begin(), palette.end());
        }
    }
    const bool alphaMask = kind.coding == BmpCoding::Bitfields && kind.masks[3] != 0;
    std::uint32_t compression = 0;
    switch (kind.coding) {
        case BmpCoding::Plain:
            break;
        case BmpCoding::Rle8:
            compression = 1;
            break;
        case BmpCoding::Rle4:
            compression = 2;
            break;
        case BmpCoding::Bitfields:
            // Code 6 announces four masks after a 40-byte header, code 3 three. Longer headers
            // carry the alpha mask in a field of their own and keep code 3.
            compression = kind.headerSize == 40 && alphaMask ? 6 : 3;
            break;
    }

    std::string pixels;
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
    // = 3 words, so 12 bytes.
    const auto stride = static_cast<std::size_t>((image.width * bpp + 31) / 32 * 4);
    for (int r = 0; r < image.height; ++r) {
        const int y = kind.topDown ? r : image.height - 1 - r;
        if (kind.coding == BmpCoding::Rle8 || kind.coding == BmpCoding::Rle4) {
            std::vector<unsigned> row;
            row.reserve(static_cast<std::size_t>(image.width));
            for (int x = 0; x < image.width; ++x) {
                row.push_back(IndexOf(palette, image.at(x, y)));
            }
            RunLengthRow(pixels, row, kind.coding == BmpCoding::Rle4, kind.jumps);
            continue;
        }
        std::string row;
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.at(x, y);
            if (bpp <= 8) {
                const unsigned index = IndexOf(palette, p);
                const auto bit = static_cast<std::size_t>(x * bpp);
                // A new byte starts once the last one is full. At 4 bits, pixel 0 is shifted by 4
                // and pixel 1 by 0, the leftmost pixel being in the high bits.
                if (row.size() <= bit / 8) {
                    row += '\0';
                }
                const unsigned shift = 8U - static_cast<unsigned>(bpp) - bit % 8;
                row.back() =
                    static_cast<char>(static_cast<unsigned char>(row.back()) | (index << shift));
            } else if (bpp == 24) {
                row += static_cast<char>(p[2]);
                row += static_cast<char>(p[1]);
                row += static_cast<char>(p[0]);
            } else {
                // Without masks of its own, a 16-bit pixel has five bits a channel and the top bit
                // clear, so white is 0x7FFF; a 32-bit one keeps alpha in its top byte.
                const std::array<std::uint32_t, 4> masks =
                    kind.coding == BmpCoding::Bitfields ? kind.masks
                    : bpp == 16 ? std::array<std::uint32_t, 4>{0x7C00, 0x03E0, 0x001F, 0}
                                : std::array<std::uint32_t, 4>{0xFF0000, 0xFF00, 0xFF, 0xFF000000};
                const std::uint32_t v = Field(p[0], masks[0]) | Field(p[1], masks[1]) |
                                        Field(p[2], masks[2]) | Field(p[3], masks[3]);
                (bpp == 16 ? Put16 : Put32)(row, v);
            }
        }
        row.resize(stride, '\0');
        pixels += row;
    }
    // The end-of-bitmap escape follows the end-of-line escape that RunLengthRow put after the last
    // row.
    if (kind.coding == BmpCoding::Rle8 || kind.coding == BmpCoding::Rle4) {
        pixels += std::string("\0\1", 2);
    }

    std::string info;
    Put32(info, kind.headerSize);
    const std::int32_t height = kind.topDown ? -image.height : image.height;
    // The 12-byte header has 16-bit sizes and no compression field; its palette entries below are
    // three bytes instead of four.
    if (kind.headerSize == 12) {
        Put16(info, static_cast<std::uint32_t>(image.width));
        Put16(info, static_cast<std::uint32_t>(image.height));
        Put16(info, 1);
        Put16(info, static_cast<std::uint32_t>(bpp));
    } else {
        Put32(info, static_cast<std::uint32_t>(image.width));
        Put32(info, static_cast<std::uint32_t>(height));
        Put16(info, 1);
        Put16(info, static_cast<std::uint32_t>(bpp));
        // A 16-byte header ends after the bit count, so the remaining fields are written only for
        // longer ones.
        if (kind.headerSize > 16) {
            Put32(info, compression);
            Put32(info, static_cast<std::uint32_t>(pixels.size()));
            Put32(info, 2835);
            Put32(info, 2835);
            Put32(info, static_cast<std::uint32_t>(palette.size()));
            Put32(info, 0);
        }
        // From 52 bytes on the masks are part of the header: 40 + 12 = 52 for three, 56 with
        // alpha. The 64-byte OS/2 header has other fields in that place.
        if (kind.headerSize >= 52 && kind.headerSize != 64) {
            for (int i = 0; i < (kind.headerSize >= 56 ? 4 : 3); ++i) {
                Put32(info, kind.masks[static_cast<std::size_t>(i)]);
            }
        }
        // Fills the fields not written above with zeros, up to the length the header declares.
        info.resize(kind.headerSize, '\0');
        // These masks lie after the 40-byte header and outside its declared size, but info.size()
        // counts them, so the pixel offset stays right.
        if (kind.headerSize == 40 && kind.coding == BmpCoding::Bitfields) {
            for (int i = 0; i < (alphaMask ? 4 : 3); ++i) {
                Put32(info, kind.masks[static_cast<std::size_t>(i)]);
            }
        }
    }
    for (const Rgba& c : palette) {
        info += static_cast<char>(c[2]);
        info += static_cast<char>(c[1]);
        info += static_cast<char>(c[0]);
        if (kind.headerSize != 12) {
            info += '\0';
        }
    }
    std::string file = "BM";
    Put32(file, static_cast<std::uint32_t>(14 + info.size() + pixels.size()));
    Put32(file, 0);
    Put32(file, static_cast<std::uint32_t>(14 + info.size()));
    return file + info + pixels;
}

namespace {

// libpng hands over the file in pieces; the io pointer is the string that Png passed to
// png_set_write_fn.
void AppendPng(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}

// The weights add up to 1000 and the 500 rounds to nearest: pure red gives (76245 + 500) / 1000 =
// 76.
std::uint8_t Grey(const Rgba& p) {
    return static_cast<std::uint8_t>((299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000);
}

}  // namespace

std::string Png(const Image& image, const PngKind& kind) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error callbacks given, libpng jumps back here on an error, so this must come before
    // the calls that write.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the picture");
    }
    png_set_write_fn(png, &out, AppendPng, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), kind.depth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const std::vector<Rgba> colours = Colours(image);
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> entries;
        std::vector<png_byte> alpha;
        for (const Rgba& c : colours) {
            entries.push_back({c[0], c[1], c[2]});
            alpha.push_back(c[3]);
        }
        // Palette and alpha must be set before png_write_info, which writes their chunks. Both
        // follow the order of colours, so IndexOf gives matching indexes below.
        png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
        png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    }
    png_write_info(png, info);

    const int channels = kind.colourType == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                         : kind.colourType == PNG_COLOR_TYPE_RGB        ? 3
                         : kind.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                        : 1;
    std::vector<std::vector<png_byte>> rows;
    for (int y = 0; y < image.height; ++y) {
        std::vector<png_byte> row;
        unsigned bits = 0;
        // Appends one sample to the row. At 16 bits the byte is doubled, so 255 becomes 65535;
        // below 8 bits samples fill each byte from the top: at depth 2 the second one is shifted
        // by 8 - 2 - 2 = 4.
        auto sample = [&](unsigned v8) {
            if (kind.depth == 16) {
                row.push_back(static_cast<png_byte>(v8));
                row.push_back(static_cast<png_byte>(v8));
            } else if (kind.depth == 8) {
                row.push_back(static_cast<png_byte>(v8));
            } else {
                const unsigned depth = static_cast<unsigned>(kind.depth);
                if (bits % 8 == 0) {
                    row.push_back(0);
                }
                row.back() = static_cast<png_byte>(row.back() | (v8 << (8 - depth - bits % 8)));
                bits += depth;
            }
        };
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.at(x, y);
            if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
                sample(IndexOf(colours, p));
            } else if (channels <= 2) {
                // Low depths keep the top bits of the grey: at depth 2, 200 >> 6 = 3.
                sample(kind.depth >= 8 ? unsigned{Grey(p)}
                                       : unsigned{Grey(p)} >> (8U - unsigned(kind.depth)));
                if (channels == 2) {
                    sample(p[3]);
                }
            } else {
                for (int c = 0; c < channels; ++c) {
                    sample(p[static_cast<std::size_t>(c)]);
                }
            }
        }
        rows.push_back(row);
    }
    // png_write_image takes the whole picture at once, since Adam7 goes over the rows in several
    // passes.
    std::vector<png_bytep> pointers;
    pointers.reserve(rows.size());
    for (auto& row : rows) {
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string Jpeg(const Image& image, const JpegKind& kind) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a fatal error, so unlike Png this function does not
    // throw for one.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates and grows it with malloc; the caller has to
    // free it.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = kind.grey ? 1 : kind.cmyk ? 4 : 3;
    cinfo.in_color_space = kind.grey ? JCS_GRAYSCALE : kind.cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults are derived from the input colour space, so that is set first. They also reset
    // quality and sampling, which therefore come after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kind.quality, TRUE);
    for (int c = 0; c < cinfo.num_components; ++c) {
        // Factors of 1 keep every component at full resolution; the default for colour would halve
        // the chroma.
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    // Declared out here because cinfo only points at the scans, which must live until compression
    // is finished.
    std::vector<jpeg_scan_info> scans;
    if (kind.bandScans > 0) {
        jpeg_scan_info dc{};
        dc.comps_in_scan = cinfo.num_components;
        for (int c = 0; c < cinfo.num_components; ++c) {
            dc.component_index[c] = c;
        }
        scans.push_back(dc);
        for (int i = 0; i < kind.bandScans; ++i) {
            jpeg_scan_info band{};
            // Each band scan carries a single AC coefficient of one component, 63 to a component:
            // i = 62 is component 0, coefficient 63, and i = 64 is component 1, coefficient 2. So
            // bandScans may be at most 63 times the number of components.
            band.comps_in_scan = 1;
            band.component_index[0] = i / 63;
            band.Ss = band.Se = 1 + i % 63;
            scans.push_back(band);
        }
        cinfo.scan_info = scans.data();
        cinfo.num_scans = static_cast<int>(scans.size());
    } else if (kind.progressive) {
        jpeg_simple_progression(&cinfo);
    }
    cinfo.arith_code = kind.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row;
    while (cinfo.next_scanline < cinfo.image_height) {
        row.clear();
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.at(x, y);
            if (kind.grey) {
                row.push_back(Grey(p));
            } else {
                row.insert(row.end(), {p[0], p[1], p[2]});
                if (kind.cmyk) {
                    row.push_back(255);  // Adobe's inverted CMYK: these are R, G, B with no black
                }
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer and its size are final only after jpeg_finish_compress, and destroying cinfo does
    // not free the buffer.
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

namespace {

// giflib takes a returned count other than size as a failed write.
int AppendGif(GifFileType* gif, const GifByteType* data, int size) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    return size;
}

}  // namespace

std::string Gif(const Image& image, const GifKind& kind) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendGif, &error);
    std::vector<Rgba> colours = Colours(image);
    // Unused entries stay black. The picture may have at most 256 colours, as the table has that
    // many places and an index is one byte.
    std::vector<GifColorType> entries(256);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        entries[i] = {colours[i][0], colours[i][1], colours[i][2]};
    }
    ColorMapObject* map = GifMakeMapObject(256, entries.data());
    EGifSetGifVersion(gif, true);
    // The margins enlarge the screen around the image: width 10 with left 2 and right 3 gives 15
    // columns, the image starting at column 2. The colour table goes either here or with the
    // image.
    EGifPutScreenDesc(gif, image.width + kind.left + kind.right,
                      image.height + kind.top + kind.bottom, 8, 0, kind.localMap ? nullptr : map);
    // A negative index means no transparency. The extension applies to the image that follows, so
    // it precedes the image descriptor.
    if (kind.transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = kind.transparent;
        GifByteType block[4];
        const std::size_t n = EGifGCBToExtension(&gcb, block);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), block);
    }
    EGifPutImageDesc(gif, kind.left, kind.top, image.width, image.height, kind.interlaced,
                     kind.localMap ? map : nullptr);
    std::vector<int> order;
    if (kind.interlaced) {
        // giflib writes lines in the order it gets them, so the four interlace passes are laid out
        // here: 10 rows go as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
            for (int y = first; y < image.height; y += step) {
                order.push_back(y);
            }
        }
    } else {
        for (int y = 0; y < image.height; ++y) {
            order.push_back(y);
        }
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(image.width));
    for (const int y : order) {
        for (int x = 0; x < image.width; ++x) {
            line[static_cast<std::size_t>(x)] =
                static_cast<GifPixelType>(IndexOf(colours, image.at(x, y)));
        }
        EGifPutLine(gif, line.data(), image.width);
    }
    // Closing writes the end of the file and frees gif, so out is complete only after this.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

}  // namespace writers
