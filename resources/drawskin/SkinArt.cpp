// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/drawskin/SkinArt.h"

#include <algorithm>
#include <cmath>

#include "core/Display.h"

namespace skinart {
namespace {

// Palette layout: a few flat colours, then ramps from dark to light.
constexpr int kScreen = 1;     // the screen orange the previews are drawn on
constexpr int kMarker = 2;     // key legends
constexpr int kSlot = 3;       // earpiece slot
constexpr int kLettering = 4;  // the name above the screen
constexpr int kBodyRamp = 16;  // 48 shades of graphite and silver
constexpr int kBodyShades = 48;
constexpr int kBezelRamp = 64;  // 16 shades of glossy black
constexpr int kBezelShades = 16;
constexpr int kKeyRamp = 80;  // 32 shades of key grey
constexpr int kKeyShades = 32;
constexpr int kNavRamp = 112;  // 32 shades of blue steel
constexpr int kNavShades = 32;

Rgb Lerp(Rgb a, Rgb b, double t) {
    auto mix = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

std::array<Rgb, 256> MakePalette() {
    std::array<Rgb, 256> p{};
    p.fill({128, 128, 128});
    auto rgb = [](std::uint32_t color) {
        return Rgb{pelmora::RedOf(color), pelmora::GreenOf(color), pelmora::BlueOf(color)};
    };
    p[kTransparent] = rgb(pelmora::kTransparentColor);
    p[kScreen] = rgb(pelmora::kScreenOrange);
    p[kMarker] = {236, 239, 243};
    p[kSlot] = {18, 19, 23};
    p[kLettering] = {92, 98, 110};
    auto ramp = [&p](int first, int count, Rgb dark, Rgb light) {
        for (int i = 0; i < count; ++i) {
            p[static_cast<std::size_t>(first + i)] = Lerp(dark, light, i / double(count - 1));
        }
    };
    ramp(kBodyRamp, kBodyShades, {34, 38, 46}, {212, 216, 224});
    ramp(kBezelRamp, kBezelShades, {8, 9, 12}, {70, 74, 84});
    ramp(kKeyRamp, kKeyShades, {52, 56, 64}, {196, 200, 208});
    ramp(kNavRamp, kNavShades, {30, 44, 70}, {150, 172, 205});
    return p;
}

int Shade(int first, int count, double brightness) {
    const int i = static_cast<int>(std::lround(std::clamp(brightness, 0.0, 1.0) * (count - 1)));
    return first + i;
}

// Signed distance from (px, py) to a box of the given inclusive pixel bounds with rounded
// corners; negative inside.
double RoundBox(double px, double py, double left, double top, double right, double bottom,
                double radius) {
    const double cx = (left + right + 1) / 2;
    const double cy = (top + bottom + 1) / 2;
    const double hx = (right + 1 - left) / 2 - radius;
    const double hy = (bottom + 1 - top) / 2 - radius;
    const double qx = std::abs(px - cx) - hx;
    const double qy = std::abs(py - cy) - hy;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// Roughly the distance in pixels outside an ellipse (negative inside).
double Ellipse(double px, double py, double cx, double cy, double rx, double ry) {
    const double dx = (px - cx) / rx;
    const double dy = (py - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}

// Whether the point is inside the triangle a, b, c.
bool InTriangle(double px, double py, double ax, double ay, double bx, double by, double cx,
                double cy) {
    auto side = [&](double x1, double y1, double x2, double y2) {
        return (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2);
    };
    const double d1 = side(ax, ay, bx, by);
    const double d2 = side(bx, by, cx, cy);
    const double d3 = side(cx, cy, ax, ay);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// The name above the screen in 5×7 letters, one blank column between them.
bool Lettering(int x, int y) {
    static const char* const kGlyphs[][7] = {
        {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},  // P
        {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
        {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
        {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},  // M
        {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
        {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
        {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    };
    constexpr int kLetters = 7;
    constexpr int kLeft = 100 - (kLetters * 6 - 1) / 2;
    constexpr int kTop = 44;
    const int col = x - kLeft;
    const int row = y - kTop;
    if (row < 0 || row >= 7 || col < 0 || col >= kLetters * 6 || col % 6 == 5) {
        return false;
    }
    return kGlyphs[col / 6][row][col % 6] == '#';
}

int BodyPixel(double px, double py, double depth) {
    // A slightly curved front: lit from the upper left, darker towards the right edge.
    const double u = (px - 4) / 191;
    double b = 0.50 + 0.28 * std::cos((u - 0.38) * 2.4) - 0.10 * (py / 278);
    if (depth < 1.5) {
        b = 0.10;  // the outline
    } else if (depth < 5) {
        // The bevel: lit where the nearest edge is the top or the left one.
        const double nearest = std::min({px - 4, 195 - px, py, 275 - py});
        b += (nearest == px - 4 || nearest == py) ? 0.22 : -0.16;
    }
    return Shade(kBodyRamp, kBodyShades, b);
}

int PixelAt(int x, int y) {
    const double px = x + 0.5;
    const double py = y + 0.5;

    const double body = RoundBox(px, py, 4, 0, 194, 274, 30);
    if (body > 0) {
        return kTransparent;
    }

    // The screen and its bezel. The controls on the screen cover x 40-160, y 88-192: no bezel
    // pixel may show through them, so that area is screen even where the corners round off.
    const double screen = RoundBox(px, py, 36, 84, 162, 192, 6);
    const bool underControls = x >= 40 && x <= 160 && y >= 88 && y <= 192;
    if (screen <= 0 || underControls) {
        return kScreen;
    }
    const double bezel = RoundBox(px, py, 24, 66, 174, 208, 14);
    if (bezel <= 0) {
        const double gloss = (px - 24) + (py - 66) < 70 ? 0.35 : 0.0;
        const double rim = bezel > -2 ? 0.55 : 0.0;
        return Shade(kBezelRamp, kBezelShades, 0.12 + gloss + rim - 0.1 * (py - 66) / 142);
    }

    // Earpiece and name.
    const double slot = RoundBox(px, py, 80, 24, 119, 29, 3);
    if (slot <= 0) {
        return slot > -1.2 ? Shade(kBodyRamp, kBodyShades, 0.2) : kSlot;
    }
    if (Lettering(x, y)) {
        return kLettering;
    }

    // Soft keys with a dash on each.
    for (const double left : {28.0, 141.0}) {
        const double key = RoundBox(px, py, left, 231, left + 30, 248, 7);
        if (key <= 0) {
            const bool dash = y >= 239 && y <= 240 && px > left + 9 && px < left + 21;
            if (dash) {
                return kMarker;
            }
            const double rim = key > -1.5 ? -0.35 : 0.0;
            return Shade(kKeyRamp, kKeyShades, 0.78 - 0.45 * (py - 231) / 17 + rim);
        }
    }

    // The four-way navigation key: arrows on a ring around a centre button.
    constexpr double cx = 100;
    constexpr double cy = 248.5;
    const double ring = Ellipse(px, py, cx, cy, 35, 23);
    if (ring <= 0) {
        const bool arrow = InTriangle(px, py, 100, 232.5, 95, 238.5, 105, 238.5) ||       // up
                           InTriangle(px, py, 100, 264.5, 95, 258.5, 105, 258.5) ||       // down
                           InTriangle(px, py, 70.5, 249.5, 76.5, 244.5, 76.5, 254.5) ||   // left
                           InTriangle(px, py, 128.5, 248.5, 122.5, 243.5, 122.5, 253.5);  // right
        if (arrow) {
            return kMarker;
        }
        const double centre = Ellipse(px, py, cx, cy, 9.5, 7);
        if (centre <= 0) {
            return Shade(kNavRamp, kNavShades, 0.85 - 0.5 * (py - cy + 7) / 14);
        }
        if (centre < 1.5 || ring > -1.5) {
            return Shade(kNavRamp, kNavShades, 0.08);  // the grooves
        }
        return Shade(kNavRamp, kNavShades, 0.70 - 0.45 * (py - cy + 23) / 46);
    }
    if (ring < 2.5) {
        return Shade(kBodyRamp, kBodyShades, 0.15);  // the gap around the key
    }

    return BodyPixel(px, py, -body);
}

}  // namespace

const std::array<Rgb, 256>& Palette() {
    static const std::array<Rgb, 256> palette = MakePalette();
    return palette;
}

std::vector<std::uint8_t> DrawSkin() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            pixels[static_cast<std::size_t>(y * kWidth + x)] =
                static_cast<std::uint8_t>(PixelAt(x, y));
        }
    }
    return pixels;
}

}  // namespace skinart
