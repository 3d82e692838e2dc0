// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegion>
#include <QWidget>

#include "shell/controls/ComboBox.h"
#include "shell/controls/CommandButton.h"
#include "shell/controls/DirListBox.h"
#include "shell/controls/DriveListBox.h"
#include "shell/controls/FileListBox.h"
#include "shell/controls/Form.h"
#include "shell/controls/HotSpot.h"
#include "shell/controls/Label.h"
#include "shell/controls/MessageTextBox.h"
#include "shell/controls/PictureBox.h"
#include "shell/controls/TextBox.h"
#include "shell/qt/DirListBoxQt.h"
#include "shell/qt/DriveListBoxQt.h"
#include "shell/qt/FileListBoxQt.h"
#include "shell/qt/FormQt.h"
#include "shell/qt/HotSpotQt.h"
#include "shell/qt/MessageTextBoxQt.h"
#include "shell/qt/PictureBoxQt.h"

// On Qt a control's native window is its widget: the forms runtime's Qt files reach it here,
// and so do the tests, which drive the widgets as the user would. Null once Qt has destroyed it.
namespace qtwidget {

inline QWidget* Of(mDeclare::HWND window) {
    return reinterpret_cast<QWidget*>(window);  // NOLINT: the handle is the widget
}
inline mDeclare::HWND Handle(QWidget* widget) {
    return reinterpret_cast<mDeclare::HWND>(widget);  // NOLINT: the handle is the widget
}
// A region handle is a QRegion the caller owns.
inline QRegion* RegionOf(mDeclare::HRGN region) {
    return reinterpret_cast<QRegion*>(region);  // NOLINT: the handle is the region
}
inline mDeclare::HRGN Handle(QRegion* region) {
    return reinterpret_cast<mDeclare::HRGN>(region);  // NOLINT: the handle is the region
}
inline QWidget* Of(const Control& control) {
    return Of(control.hWnd());
}

// The object a control's handlers are connected on: a child of its widget, destroyed first
// when the control goes, so nothing the widget says while it goes reaches the control.
inline constexpr const char* kReceiverName = "pelmoraControl";
inline QObject* Receiver(const Control& control) {
    QWidget* widget = Of(control);
    return widget != nullptr ? widget->findChild<QObject*>(QLatin1String(kReceiverName),
                                                           Qt::FindDirectChildrenOnly)
                             : nullptr;
}

template <class Widget>
Widget* As(const Control& control) {
    return static_cast<Widget*>(Of(control.hWnd()));
}

inline FormQt* Of(const Form& c) {
    return As<FormQt>(c);
}
inline PictureBoxQt* Of(const PictureBox& c) {
    return As<PictureBoxQt>(c);
}
inline QLabel* Of(const Label& c) {
    return As<QLabel>(c);
}
inline QLineEdit* Of(const TextBox& c) {
    return As<QLineEdit>(c);
}
inline QPushButton* Of(const CommandButton& c) {
    return As<QPushButton>(c);
}
inline QComboBox* Of(const ComboBox& c) {
    return As<QComboBox>(c);
}
inline HotSpotQt* Of(const HotSpot& c) {
    return As<HotSpotQt>(c);
}
inline MessageTextBoxQt* Of(const MessageTextBox& c) {
    return As<MessageTextBoxQt>(c);
}
inline DriveListBoxQt* Of(const DriveListBox& c) {
    return As<DriveListBoxQt>(c);
}
inline DirListBoxQt* Of(const DirListBox& c) {
    return As<DirListBoxQt>(c);
}
inline FileListBoxQt* Of(const FileListBox& c) {
    return As<FileListBoxQt>(c);
}

// The parent widget of a control made on parent.
inline QWidget* Parent(Control* parent) {
    return parent != nullptr ? Of(*parent) : nullptr;
}

// A colour 0x00BBGGRR as Qt gives it.
inline QColor FromColorRef(std::uint32_t bgr) {
    return {static_cast<int>(bgr & 0xFFU), static_cast<int>((bgr >> 8U) & 0xFFU),
            static_cast<int>((bgr >> 16U) & 0xFFU)};
}

}  // namespace qtwidget
