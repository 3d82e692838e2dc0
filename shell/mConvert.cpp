// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/mConvert.h"

#include <cmath>

#include "shell/controls/PictureBox.h"

namespace mConvert {

using namespace mDeclare;

// Builds the region as a union that starts from an empty rectangle: each row is scanned left to
// right, and each run of pixels other than t adds a strip one pixel high. In a row of six pixels
// with t at 0, 1 and 4, the strips cover 2 to 4 and 5 to 6, right ends excluded.
HRGN RegionFromPicture(const PictureBox& p, std::uint32_t t) {
    HRGN R = CreateRectRgn(0, 0, 0, 0);
    // Twips to pixels, rounding halves to the even pixel.
    const int h = static_cast<int>(std::nearbyint(double(p.Height()) / TwipsPerPixelY()));
    const int w = static_cast<int>(std::nearbyint(double(p.Width()) / TwipsPerPixelX()));
    const HDC dc = p.hDC();
    for (int y = 0; y <= h - 1; ++y) {
        int x = 0;
        while (x < w) {
            while (GetPixel(dc, x, y) == t && x < w) {
                x = x + 1;
            }
            if (x >= w) {
                break;
            }
            const int start = x;
            while (GetPixel(dc, x, y) != t && x < w) {
                x = x + 1;
            }
            if (x > w) {
                x = w;
            }
            HRGN r = CreateRectRgn(start, y, x, y + 1);
            CombineRgn(R, R, r, RGN_OR);
            DeleteObject(r);
        }
    }
    return R;
}

}  // namespace mConvert
