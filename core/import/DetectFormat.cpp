// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <cctype>
#include <cstddef>

#include "core/import/Import.h"

namespace pelmora {
namespace {

// Names a picture's format from its first bytes. DetectPictureFormat tries a table of fixed
// signatures first, then the Netpbm header, and last the TGA header, which is the weakest evidence
// because it only tests whether field values are plausible. The first hit wins, and input too
// short for a test simply does not match it. A format that is recognised but has no reader here
// comes back as Other together with its name, so that the caller can refuse it by name.
struct Signature {
    std::size_t offset;
    std::string_view magic;
    PictureFormat format;
    std::string_view name;
};

using namespace std::string_view_literals;

// First bytes of each format, the four read here and the others refused by name.
constexpr std::array kSignatures{
    Signature{0, "BM"sv, PictureFormat::Bmp, "BMP"sv},
    Signature{0, "\x89PNG\r\n\x1a\n"sv, PictureFormat::Png, "PNG"sv},
    Signature{0, "GIF87a"sv, PictureFormat::Gif, "GIF"sv},
    Signature{0, "GIF89a"sv, PictureFormat::Gif, "GIF"sv},
    Signature{0, "\xff\xd8\xff"sv, PictureFormat::Jpeg, "JPEG"sv},
    Signature{0, "8BPS"sv, PictureFormat::Other, "PSD"sv},
    Signature{0, "#?RADIANCE"sv, PictureFormat::Other, "HDR"sv},
    Signature{0, "#?RGBE"sv, PictureFormat::Other, "HDR"sv},
    Signature{0, "\x53\x80\xf6\x34"sv, PictureFormat::Other, "PIC"sv},
    Signature{0, "II*\0"sv, PictureFormat::Other, "TIFF"sv},
    Signature{0, "MM\0*"sv, PictureFormat::Other, "TIFF"sv},
    Signature{0, "II+\0"sv, PictureFormat::Other, "TIFF"sv},
    Signature{0, "MM\0+"sv, PictureFormat::Other, "TIFF"sv},
    Signature{8, "WEBP"sv, PictureFormat::Other, "WebP"sv},
    Signature{0, "\0\0\1\0"sv, PictureFormat::Other, "ICO"sv},
    Signature{0, "qoif"sv, PictureFormat::Other, "QOI"sv},
    Signature{0, "\x76\x2f\x31\x01"sv, PictureFormat::Other, "EXR"sv},
    Signature{0, "DDS "sv, PictureFormat::Other, "DDS"sv},
    Signature{0, "gimp xcf"sv, PictureFormat::Other, "XCF"sv},
    Signature{0, "/* XPM */"sv, PictureFormat::Other, "XPM"sv},
    Signature{0, "\0\0\0\x0cjP  \r\n\x87\n"sv, PictureFormat::Other, "JPEG 2000"sv},
    Signature{0, "\xff\x4f\xff\x51"sv, PictureFormat::Other, "JPEG 2000"sv},
    Signature{0, "\xff\x0a"sv, PictureFormat::Other, "JPEG XL"sv},
    Signature{0, "\0\0\0\x0cJXL \r\n\x87\n"sv, PictureFormat::Other, "JPEG XL"sv},
    Signature{4, "ftypavif"sv, PictureFormat::Other, "AVIF"sv},
    Signature{4, "ftypheic"sv, PictureFormat::Other, "HEIF"sv},
    Signature{4, "ftypmif1"sv, PictureFormat::Other, "HEIF"sv},
    Signature{0, "%PDF-"sv, PictureFormat::Other, "PDF"sv},
    Signature{0, "<svg"sv, PictureFormat::Other, "SVG"sv},
};

bool Matches(std::string_view bytes, const Signature& s) {
    // The length test comes first, so a short input fails to match and the substr calls stay in
    // range. WebP needs a second look because its mark sits at offset 8 inside a RIFF container,
    // so bytes 0 to 3 must read RIFF as well.
    return bytes.size() >= s.offset + s.magic.size() &&
           bytes.substr(s.offset, s.magic.size()) == s.magic &&
           (s.name != "WebP" || bytes.substr(0, 4) == "RIFF");
}

bool IsSpace(char c) {
    // isspace is undefined for negative values other than EOF, and a plain char of 0x80 or above
    // can be negative, hence the cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Netpbm: "P1".."P7" or "PF"/"Pf", then white space.
std::string_view NetpbmName(std::string_view bytes) {
    // "P6" and a newline give PPM, while "P6" and a letter give an empty name, which the caller
    // takes as no match.
    if (bytes.size() < 3 || bytes[0] != 'P' || !IsSpace(bytes[2])) {
        return {};
    }
    switch (bytes[1]) {
        case '1':
        case '4':
            return "PBM";
        case '2':
        case '5':
            return "PGM";
        case '3':
        case '6':
            return "PPM";
        case '7':
            return "PAM";
        case 'F':
        case 'f':
            return "PFM";
        default:
            return {};
    }
}

// TGA has no magic; its 18-byte header has few valid values, checked as far as they go.
bool LooksLikeTga(std::string_view bytes) {
    if (bytes.size() < 18) {
        return false;
    }
    // Going through unsigned char keeps bytes of 0x80 and above from being sign-extended. The
    // sizes are little-endian: bytes 0x40 and 0x01 give 0x40 | 0x100 = 320.
    const auto at = [&](std::size_t i) { return unsigned{static_cast<unsigned char>(bytes[i])}; };
    const unsigned mapType = at(1);
    const unsigned imageType = at(2);
    const unsigned width = at(12) | (at(13) << 8U);
    const unsigned height = at(14) | (at(15) << 8U);
    const unsigned depth = at(16);
    if (mapType > 1 || width == 0 || height == 0) {
        return false;
    }
    // The map type and the image type must agree: types 1 and 9 (its run-length form) need a
    // colour map, and the types accepted further down must come without one.
    if (mapType == 1) {
        const unsigned entryBits = at(7);
        return (imageType == 1 || imageType == 9) &&
               (entryBits == 15 || entryBits == 16 || entryBits == 24 || entryBits == 32) &&
               (depth == 8 || depth == 16);
    }
    return (imageType == 2 || imageType == 3 || imageType == 10 || imageType == 11) &&
           (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32);
}

}  // namespace

DetectedFormat DetectPictureFormat(std::string_view bytes) {
    for (const Signature& s : kSignatures) {
        if (Matches(bytes, s)) {
            return {s.format, std::string(s.name)};
        }
    }
    if (const std::string_view netpbm = NetpbmName(bytes); !netpbm.empty()) {
        return {PictureFormat::Other, std::string(netpbm)};
    }
    if (LooksLikeTga(bytes)) {
        return {PictureFormat::Other, "TGA"};
    }
    return {PictureFormat::Other, ""};
}

}  // namespace pelmora
