// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PictureRows.h"
#include "core/module1/Module1.h"

namespace Module1 {

void SwapColor() {
    if (ImageData.size() < pelmora::kImageSize) {
        CurrentPlatform().MsgBox(kOpenBmpFirst);
        return;
    }
    ImageData = pelmora::Inverted(ImageData);
    DrawPhonePreview();
}

void SwapVert() {
    // No check of its own: with no picture the result stays empty and the preview says so.
    ImageData = pelmora::RowsReversed(ImageData);
    DrawPhonePreview();
}

}  // namespace Module1
