// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt/ControlFontQt.h"

#include <QVariant>
#include <QWidget>

#include "shell/controls/Control.h"
#include "shell/qt/QtWidget.h"

namespace {

// The control keeps its character set beside its font, which has no room for one.
constexpr const char* kCharsetProperty = "pelmoraCharset";

}  // namespace

QFont ToQFont(const FontDescription& description) {
    QFont font(QString::fromStdString(description.name));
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

void Control::SetFont(const FontDescription& description) {
    if (QWidget* control = qtwidget::Of(*this)) {
        control->setFont(ToQFont(description));
        control->setProperty(kCharsetProperty, static_cast<int>(description.charset));
    }
}

FontDescription Control::Font() const {
    FontDescription description;
    const QWidget* control = qtwidget::Of(*this);
    if (control == nullptr) {
        return description;
    }
    const QFont& font = control->font();
    description.name = font.family().toStdString();
    description.pointSize = font.pointSizeF();
    description.bold = font.bold();
    const QVariant charset = control->property(kCharsetProperty);
    if (charset.isValid()) {
        description.charset = static_cast<Charset>(charset.toInt());
    }
    return description;
}
