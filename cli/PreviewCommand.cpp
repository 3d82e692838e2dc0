// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "cli/Commands.h"
#include "cli/Input.h"
#include "cli/Options.h"
#include "cli/Picture.h"
#include "cli/PreviewText.h"
#include "core/AtomicFile.h"
#include "core/Display.h"
#include "core/FileIo.h"
#include "core/PictureRows.h"
#include "core/Translate.h"
#include "core/import/PngWriter.h"

namespace cli {
namespace {

// Shows a picture as text rows on standard output or, with --png, as a scaled colour image.
// Preview reads the picture once and picks the route; WritePng then settles the destination and
// scale, has ScreenPixels paint an RGB buffer, encodes it and writes it out. Exit status 2 is kept
// for PNG bytes aimed at a terminal, while a failed read, encoding or write gives 1.
constexpr int kDefaultScale = 4;

// The phone's screen: clear pixels in its orange, set ones dark, each scale × scale.
std::string ScreenPixels(std::string_view image, int scale) {
    // At scale 4 the 72×28 picture becomes 288×112 pixels, and at three bytes each the buffer
    // takes 96,768 bytes.
    const auto width = static_cast<std::size_t>(pelmora::kPictureWidth * scale);
    const auto height = static_cast<std::size_t>(pelmora::kPictureHeight * scale);
    std::string rgb(width * height * 3, '\0');
    // The whole buffer is painted clear first, so the walk below only has to touch dark pixels.
    for (std::size_t i = 0; i < width * height; ++i) {
        rgb[i * 3] = static_cast<char>(pelmora::RedOf(pelmora::kScreenOrange));
        rgb[i * 3 + 1] = static_cast<char>(pelmora::GreenOf(pelmora::kScreenOrange));
        rgb[i * 3 + 2] = static_cast<char>(pelmora::BlueOf(pelmora::kScreenOrange));
    }
    const auto s = static_cast<std::size_t>(scale);
    (void)pelmora::WalkPhonePicture(image, [&](int x, int y, bool dark) {
        if (!dark) {
            return;
        }
        for (std::size_t dy = 0; dy < s; ++dy) {
            for (std::size_t dx = 0; dx < s; ++dx) {
                // The walk counts x and y from 1, hence the subtractions. At scale 4, pixel x 2, y
                // 2 starts at row 4, column 4: (4 × 288 + 4) × 3 = byte 3468.
                const std::size_t at = ((static_cast<std::size_t>(y - 1) * s + dy) * width +
                                        static_cast<std::size_t>(x - 1) * s + dx) *
                                       3;
                rgb[at] = static_cast<char>(pelmora::RedOf(pelmora::kDarkPixel));
                rgb[at + 1] = static_cast<char>(pelmora::GreenOf(pelmora::kDarkPixel));
                rgb[at + 2] = static_cast<char>(pelmora::BlueOf(pelmora::kDarkPixel));
            }
        }
    });
    return rgb;
}

int Failed(const pelmora::Failure& failure) {
    std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(failure).c_str());
    return 1;
}

int WritePng(const Arguments& a, const pelmora::ImageRows& picture) {
    const std::string& output = *a.png;
    const bool toStandardOutput = output == kStandardStream;
    // Tested before any encoding, so a refusal costs nothing and no binary data reaches the
    // screen.
    if (toStandardOutput && pelmora::fileio::StandardOutputIsTerminal()) {
        std::fputs(pelmora::Tr("pelmora-cli preview: --png - writes the picture to standard "
                               "output, which is a terminal here; redirect it to a file or a "
                               "pipe.\n")
                       .c_str(),
                   stderr);
        return 2;
    }
    const int scale = a.scale ? WholeNumber(*a.scale, 1, kMaxScale).value_or(kDefaultScale)
                              : kDefaultScale;  // checked when parsed
    // The width and height must come from the same scale as the buffer, or the encoder would read
    // the rows at the wrong length.
    const pelmora::Result<std::string> png =
        pelmora::EncodePng(ScreenPixels(pelmora::View(picture), scale),
                           static_cast<std::uint32_t>(pelmora::kPictureWidth * scale),
                           static_cast<std::uint32_t>(pelmora::kPictureHeight * scale), output);
    if (!png) {
        return Failed(png.failure());
    }
    const pelmora::Result<void> written = toStandardOutput
                                              ? pelmora::fileio::WriteStandardOutput(png.value())
                                              : pelmora::WriteFileAtomically(output, png.value());
    if (!written) {
        return Failed(written.failure());
    }
    // The path is printed only for a real file; on standard output it would end up behind the PNG
    // data.
    if (!toStandardOutput && !a.quiet) {
        std::printf("%s\n", ShownName(output).c_str());
    }
    return 0;
}

}  // namespace

int Preview(const Arguments& a) {
    const Picture picture = ReadPicture(a.inputs.front(), PictureOptionsOf(a));
    if (!picture) {
        return Failed(picture.failure());
    }
    if (a.png) {
        return WritePng(a, picture.value());
    }
    for (const std::string& row : PreviewRows(pelmora::View(picture.value()))) {
        std::puts(row.c_str());
    }
    return 0;
}

}  // namespace cli
