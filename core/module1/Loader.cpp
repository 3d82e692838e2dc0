// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BitmapFile.h"
#include "core/PictureRows.h"
#include "core/module1/Module1.h"

namespace Module1 {
namespace {

std::uint32_t PlotColor(bool dark) {
    return dark ? vbButtonText : ScreenOrange;
}

}  // namespace

bool LoadBitmap(const std::string& path) {
    // The whole block is read before anything is replaced, so a failed load keeps the
    // picture and the previews the user had.
    const pelmora::Result<pelmora::BitmapBlock> tail = pelmora::ReadBitmapTail(path);
    Platform& platform = CurrentPlatform();
    if (!tail) {
        platform.MsgBox(pelmora::Describe(tail.failure()));
        return false;
    }
    ImageData =
        pelmora::WalkBitmapBlock(pelmora::View(tail.value()), [&platform](int x, int y, bool dark) {
            platform.PSet(PictureBox::Pic1, x, y, PlotColor(dark));
        });
    DrawPhonePreview();
    return true;
}

void DrawPhonePreview() {
    Platform& platform = CurrentPlatform();
    const bool whole = pelmora::WalkPhonePicture(ImageData, [&platform](int x, int y, bool dark) {
        platform.PSet(PictureBox::Pic2, x, y, PlotColor(dark));
    });
    if (!whole) {
        platform.MsgBox(kOpenBmpFirst);
    }
}

}  // namespace Module1
