// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/controls/ControlFont.h"

#include <QVariant>
#include <QWidget>

namespace {

// The control keeps its character set beside its font, which has no room for one.
constexpr const char* kCharsetProperty = "pelmoraCharset";

}  // namespace

QFont ToQFont(const FontDescription& description) {
    QFont font(description.name);
    font.setPointSizeF(description.pointSize);
    font.setBold(description.bold);
    if (description.charset == Charset::Oem) {
        // The OEM fonts are terminal fonts: a stand-in should be fixed-pitch too.
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    // Other sets need no hint: Qt finds glyphs for any script in the fonts it falls back on.
    return font;
}

void SetControlFont(QWidget& control, const FontDescription& description) {
    control.setFont(ToQFont(description));
    control.setProperty(kCharsetProperty, static_cast<int>(description.charset));
}

FontDescription ControlFont(const QWidget& control) {
    FontDescription description;
    const QFont& font = control.font();
    description.name = font.family();
    description.pointSize = font.pointSizeF();
    description.bold = font.bold();
    const QVariant charset = control.property(kCharsetProperty);
    if (charset.isValid()) {
        description.charset = static_cast<Charset>(charset.toInt());
    }
    return description;
}
