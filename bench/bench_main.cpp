// SPDX-License-Identifier: GPL-3.0-or-later
// Micro-benchmarks of the hot paths: one message encoded in memory, the window's shape
// from the skin, and --fit on a camera-sized picture.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <vector>

#include "cli/Picture.h"
#include "core/Layout.h"
#include "core/PictureRows.h"
#include "core/StoredMessage.h"
#include "core/import/PixelSink.h"
#include "resources/ResourcePaths.h"
#include "shell/controls/PictureBox.h"
#include "shell/mConvert.h"
#include "shell/mMain.h"
#include "shell/qt/QtWidget.h"

namespace {

// Times the encoder, the window's shape and the picture import with Google Benchmark. Each
// benchmark prepares its input before its timed loop, so only the loop's body is measured, and
// hands its result to DoNotOptimize so that the compiler cannot drop the work. The BENCHMARK lines
// register the functions during static initialisation, and main runs them once a QApplication
// exists.
std::string Block() {
    std::string block(pelmora::kBitmapBlockSize, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) {
        // The product is cut to its low byte: i = 8 gives 255 and i = 9 gives 286, kept as 30. The
        // block is thus the same in every run, with varied bits.
        block[i] = static_cast<char>(i * 31 + 7);
    }
    return block;
}

// Load (keep 9 of 12 bytes), invert, reverse the rows and assemble the 544 bytes.
void BM_LoadAndConvertInMemory(benchmark::State& state) {
    const pelmora::BitmapBlock block = pelmora::FirstBytes<pelmora::kBitmapBlockSize>(Block());
    const pelmora::TextField text = pelmora::TextFieldFor("See you at eight");
    pelmora::StoredFile file{};
    for (auto _ : state) {
        const pelmora::ImageRows image =
            pelmora::RowsReversed(pelmora::Inverted(pelmora::RowsFromBitmapBlock(block)));
        pelmora::AssembleStoredMessageInto(file, pelmora::kTemplateBytes, text, image);
        benchmark::DoNotOptimize(file.data());
        // The same file is overwritten on every pass; this makes the compiler treat each pass's
        // writes as seen, so none is skipped as dead.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadAndConvertInMemory);

// The 544 bytes alone, from a picture and text already at hand.
void BM_EncodeMessage(benchmark::State& state) {
    const pelmora::ImageRows image =
        pelmora::RowsFromBitmapBlock(pelmora::FirstBytes<pelmora::kBitmapBlockSize>(Block()));
    const pelmora::TextField text = pelmora::TextFieldFor("See you at eight");
    pelmora::StoredFile file{};
    for (auto _ : state) {
        pelmora::AssembleStoredMessageInto(file, pelmora::kTemplateBytes, text, image);
        benchmark::DoNotOptimize(file.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EncodeMessage);

void BM_RegionFromPicture(benchmark::State& state) {
    PictureBox pic;
    qtwidget::Of(pic)->setPicture(QImage(QString::fromUtf8(resources::kSkin)));
    for (auto _ : state) {
        mDeclare::HRGN region = mConvert::RegionFromPicture(pic, mMain::TransparentColor);
        benchmark::DoNotOptimize(region);
        // Freed within the pass, so the handles do not pile up; the time therefore includes the
        // release.
        mDeclare::DeleteObject(region);
    }
}
BENCHMARK(BM_RegionFromPicture)->Unit(benchmark::kMicrosecond);

// A 640×480 24-bit BMP with soft shading, scaled and dithered onto 72×28.
std::string CameraBmp() {
    const int w = 640;
    const int h = 480;
    // BMP rows are padded to a multiple of 4 bytes. 640 * 3 = 1920 already is one; another width
    // may need rounding up here.
    const int stride = w * 3;
    std::string bmp(54 + static_cast<std::size_t>(stride * h), '\0');
    auto put32 = [&bmp](std::size_t at, std::uint32_t v) {
        // Lowest byte first, as BMP stores its numbers: the size 921654 (0x0E1036) becomes 36 10
        // 0E 00.
        for (int i = 0; i < 4; ++i) {
            bmp[at + std::size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xFFU);
        }
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, std::uint32_t(bmp.size()));
    // The pixels start after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    bmp[26] = 1;
    bmp[28] = 24;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Each term reaches at most 254, so the mean fits a byte: x = 320, y = 240 gives (127
            // + 127) / 2 = 127.
            const auto v = static_cast<char>((x * 255 / w + y * 255 / h) / 2);
            const std::size_t at = 54 + std::size_t(y * stride + x * 3);
            bmp[at] = bmp[at + 1] = bmp[at + 2] = v;
        }
    }
    return bmp;
}

void BM_FitCameraPicture(benchmark::State& state) {
    const std::string bmp = CameraBmp();
    for (auto _ : state) {
        const cli::Picture picture = cli::DecodePicture(bmp, true, "camera.bmp");
        benchmark::DoNotOptimize(picture.ok());
    }
}
BENCHMARK(BM_FitCameraPicture)->Unit(benchmark::kMillisecond);

// The fit sink alone: rows of a width×height picture in chunks of 1024 RGBA pixels, as the
// decoders hand them over; its rate is the pixels it takes a second.
void BM_FitSinkPut(benchmark::State& state) {
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    constexpr int kChunk = 1024;
    std::vector<std::uint8_t> chunk(std::size_t{4} * kChunk);
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        // Every fourth byte is the alpha, fully opaque; the colour bytes run from 0 to 250.
        chunk[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : i * 37 % 251);
    }
    pelmora::ImportOptions options;
    options.fit = true;
    for (auto _ : state) {
        // A new sink for each pass, so its set-up and the final Picture() count in the time.
        const auto sink = pelmora::decoding::MakePixelSink(options, width, height, width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; x += kChunk) {
                // The last chunk of a row is shorter: 6000 pixels go as five chunks of 1024 and
                // one of 880.
                sink->Put(y, x, 1, chunk.data(), std::min(kChunk, width - x));
            }
        }
        benchmark::DoNotOptimize(sink->Picture());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t{width} * height);
}
BENCHMARK(BM_FitSinkPut)
    ->Args({640, 480})
    ->Args({6000, 1000})
    ->Args({40, 16})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, whose constructor picks the platform; offscreen lets the
    // benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // the picture box is a widget
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
