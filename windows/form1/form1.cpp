// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form1/form1.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "core/Layout.h"
#include "core/PictureRows.h"
#include "core/PixelEdit.h"
#include "core/TypedText.h"
#include "core/module1/Module1.h"
#include "shell/controls/ControlFont.h"
#include "shell/controls/Dialogs.h"
#include "shell/mDeclare.h"
#include "windows/cd/cd.h"
#include "windows/form1/PhoneKeys.h"
#include "windows/form1/PhysicalKey.h"
#include "windows/form1/PictureFile.h"

namespace {

// Pixel positions on the 198×278 skin (twips / 15).
struct Place {
    int left, top, width, height;
};
constexpr Place kText1{40, 88, 116, 89};
constexpr Place kPic1{64, 88, 73, 41};
constexpr Place kPic2{64, 128, 73, 33};
constexpr Place kL1{40, 176, 121, 17};
constexpr Place kC1{32, 232, 25, 17};
constexpr Place kC3{64, 232, 25, 33};
constexpr Place kC6{88, 224, 25, 25};
constexpr Place kc5{88, 248, 25, 25};
constexpr Place kC4{112, 232, 25, 33};
constexpr Place kC2{144, 232, 25, 17};

void Put(QWidget* w, Place p) {
    w->setGeometry(p.left, p.top, p.width, p.height);
}

// A key press as a Windows virtual-key code; 0 for keys the window does not use. A letter
// key of a layout without Latin letters counts as the letter at its place.
int KeyCode(const QKeyEvent& event) {
    const int key = event.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return key;  // the same codes as Windows
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return 112 + (key - Qt::Key_F1);
    }
    if (key == Qt::Key_Escape) {
        return 27;
    }
    return PhysicalLetter(event.nativeScanCode(), event.nativeVirtualKey());
}

// A local file's path as the system's bytes (UTF-8 where paths are wide). A name that is
// not UTF-8 comes percent-encoded byte by byte and is taken so: Qt's reading would turn
// those bytes into replacement marks.
std::string LocalPath(const QUrl& url) {
    const QByteArray raw = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (QString::fromUtf8(raw).toUtf8() != raw) {
        return raw.toStdString();
    }
    return url.toLocalFile().toStdString();  // Qt knows drive letters and hosts
}

std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (data != nullptr) {
        for (const QUrl& url : data->urls()) {
            if (url.isLocalFile()) {
                files.push_back(LocalPath(url));
            }
        }
    }
    return files;
}

// The hint line names a phone command at once: talking to the phone can take seconds.
// An added hint, in the user's language.
void ShowHint(QLabel* line, const char* hint) {
    line->setText(QString::fromStdString(pelmora::Tr(hint)));
    line->repaint();
}

// A hint wider than its line is drawn in a smaller size of the line's font, so it reads whole
// rather than cut at both ends; one that fits is left to the label.
bool PaintedSmaller(QLabel& line) {
    const QRect room = line.contentsRect();
    QFont font = line.font();
    if (QFontMetrics(font).horizontalAdvance(line.text()) <= room.width()) {
        return false;
    }
    while (font.pointSizeF() > 4.5 &&
           QFontMetrics(font).horizontalAdvance(line.text()) > room.width()) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
    }
    QPainter painter(&line);
    painter.setFont(font);
    painter.setPen(line.palette().color(QPalette::WindowText));
    painter.drawText(room, Qt::AlignCenter,
                     QFontMetrics(font).elidedText(line.text(), Qt::ElideRight, room.width()));
    return true;
}

int ShiftState(Qt::KeyboardModifiers modifiers) {
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

}  // namespace

Form1::Form1(Dialogs& dialogs, std::string commandLine, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      dialogs_(dialogs),
      commandLine_(std::move(commandLine)) {
    setWindowTitle(QString::fromUtf8(form1text::Title));
    setFixedSize(312, 340);  // 4680×5100 twips

    pic = new PictureBox(this);
    pic->hide();                       // until ShowPhone
    pic->setGeometry(0, 0, 277, 299);  // 4155×4485 twips until the skin is set
    pic->setMouseTracking(true);
    connect(pic, &PictureBox::mouseMoved, this, &Form1::pic_MouseMove);
    connect(pic, &PictureBox::mouseDown, this, &Form1::pic_MouseDown);

    for (PictureBox** preview : {&Pic1, &Pic2}) {
        *preview = new PictureBox(pic);
        (*preview)->setAttribute(Qt::WA_NoMousePropagation);
    }
    Put(Pic1, kPic1);
    Put(Pic2, kPic2);
    Pic1->setBackColor(Module1::ScreenOrange);
    Pic2->setBackColor(Module1::ScreenOrange);
    Pic2->setMouseTracking(true);
    connect(Pic2, &PictureBox::mouseDown, this, &Form1::Pic2_MouseDown);
    connect(Pic2, &PictureBox::mouseMoved, this, &Form1::Pic2_MouseMove);
    connect(Pic2, &PictureBox::mouseUp, this, &Form1::Pic2_MouseUp);
    setAcceptDrops(true);

    L1 = new QLabel(pic);
    Put(L1, kL1);
    L1->setAlignment(Qt::AlignCenter);
    L1->setAttribute(Qt::WA_NoMousePropagation);
    L1->setAttribute(Qt::WA_TranslucentBackground);
    QPalette hintPalette = L1->palette();
    hintPalette.setColor(QPalette::WindowText, Qt::black);
    L1->setPalette(hintPalette);
    SetControlFont(*L1, form1font::L1);
    L1->installEventFilter(this);

    struct Spot {
        HotSpot** spot;
        Place place;
        void (Form1::*click)();
        const char* hint;
        const char* key;  // the key that does the same, for screen readers
    };
    const Spot spots[] = {
        {&C1, kC1, &Form1::C1_Click, "Open bmp file", "Ctrl+O"},
        {&C2, kC2, &Form1::C2_Click, "Exit Program", "Esc"},
        {&C3, kC3, &Form1::C3_Click, "Edit SMS Text", "Ctrl+T"},
        {&C4, kC4, &Form1::C4_Click, "Convert to Smo", "F4"},
        {&c5, kc5, &Form1::c5_Click, "Swap Color", "F2"},
        {&C6, kC6, &Form1::C6_Click, "Swap Vert", "F3"},
    };
    for (const Spot& s : spots) {
        *s.spot = new HotSpot(pic);
        Put(*s.spot, s.place);
        connect(*s.spot, &HotSpot::clicked, this, s.click);
        const QString hint = QString::fromUtf8(s.hint);
        (*s.spot)->setCommand(hint, QString::fromUtf8(s.key));
        connect(*s.spot, &HotSpot::mouseMoved, L1, [this, hint] { L1->setText(hint); });
    }

    // The key preview sees each key press once, at the window, before any control.
    winId();
    windowHandle()->installEventFilter(this);
}

Form1::~Form1() {
    delete openFile_;
}

MessageTextBox* Form1::Text1() {
    if (text1_ == nullptr) {
        // Made when first wanted: it starts hidden, and its fonts were the start's slowest part.
        text1_ = new MessageTextBox(pic);
        Put(text1_, kText1);
        text1_->setAttribute(Qt::WA_NoMousePropagation);
        QPalette textPalette = text1_->palette();
        textPalette.setColor(QPalette::Base, QColor(pelmora::RedOf(Module1::ScreenOrange),
                                                    pelmora::GreenOf(Module1::ScreenOrange),
                                                    pelmora::BlueOf(Module1::ScreenOrange)));
        textPalette.setColor(QPalette::Text, Qt::black);
        text1_->setPalette(textPalette);
        SetControlFont(*text1_, form1font::Text1);
        text1_->hide();
        connect(text1_, &MessageTextBox::changed, this, &Form1::Text1_Change);
        text1_->stackUnder(L1);
        connect(text1_, &MessageTextBox::refused, L1, &QLabel::setText);
    }
    return text1_;
}

bool Form1::TextBoxHasFocus() const {
    return text1_ != nullptr && text1_->isVisible() && text1_->hasFocus();
}

void Form1::ShowPhone() {
    pic->show();
    L1->setText(QStringLiteral("Pelmora"));
}

cd* Form1::openFileWindow() const {
    return qobject_cast<cd*>(openFile_.data());
}

void Form1::Form_Load() {
    pic->move(0, 0);
    Module1::BuildTemplate();
    if (commandLine_.empty()) {
        return;
    }
    // The path comes in double quotes; the first and the last character are dropped.
    const std::string path =
        commandLine_.size() >= 2 ? commandLine_.substr(1, commandLine_.size() - 2) : std::string();
    Change([&path] { Module1::ConvertFromCommandLine(path); });
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == L1 && event->type() == QEvent::Paint) {
        return PaintedSmaller(*L1);
    }
    if (event->type() == QEvent::KeyPress && isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (const int code = KeyCode(*key); code != 0) {
            Form_KeyDown(code, ShiftState(key->modifiers()));
        }
    }
    return QWidget::eventFilter(watched, event);  // never consumed
}

void Form1::Form_KeyDown(int keyCode, int shift) {
    if (keyCode == 27) {
        close();
    }
    if (keyCode == 112) {
        ShowHelp();
    }
    if (keyCode == 113) {
        Change(Module1::SwapColor);
    }
    if (keyCode == 114) {
        Change(Module1::SwapVert);
    }
    if (keyCode == 115) {
        Module1::ConvertToSmo();
    }
    if (keyCode == 116) {
        ShowHint(L1, phonekeys::StoreHint);
        phonekeys::StoreInPhone({}, this);
    }
    if (keyCode == 117) {
        ShowHint(L1, phonekeys::SendHint);
        phonekeys::SendThroughPhone({}, this);
    }
    if (keyCode == 79 && shift == 2) {
        ShowOpenFile();
    }
    if (keyCode == 84 && shift == 2) {
        Text1()->setVisible(!Text1()->isVisible());  // the focus stays: the user clicks in to type
    }
    if (keyCode == 73 && shift == 2) {
        ImportWithDialog();
    }
    if (keyCode == 76 && shift == 2) {
        LatinLetters();
    }
    // In the text box these keys undo and redo the typing first.
    if (keyCode == 90 && shift == 2 && WindowTakesUndo(false)) {
        Undo();
    }
    if (((keyCode == 89 && shift == 2) || (keyCode == 90 && shift == 3)) && WindowTakesUndo(true)) {
        Redo();
    }
}

bool Form1::WindowTakesUndo(bool redo) const {
    if (!TextBoxHasFocus()) {
        return true;
    }
    const PictureState* next = redo ? history_.nextRedo() : history_.nextUndo();
    const bool boxHasOwn =
        redo ? text1_->document()->isRedoAvailable() : text1_->document()->isUndoAvailable();
    return next != nullptr && next->text.has_value() && !boxHasOwn;
}

void Form1::LatinLetters() {
    MessageTextBox* box = Text1();
    const QString text = box->text();
    const pelmora::Result<std::u16string> latin = pelmora::InLatinLetters(
        {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())});
    if (!latin) {
        L1->setText(latin.failure().kind == pelmora::Failure::Kind::System
                        ? QString::fromStdString(pelmora::Tr(pelmora::kLatinLettersNeedIcu))
                        : QString::fromStdString(pelmora::Describe(latin.failure())));
        return;
    }
    const QString letters = QString::fromStdU16String(latin.value());
    if (letters == text) {
        return;
    }
    PictureState before = CurrentPicture(true);
    box->setText(letters);
    if (box->text() != letters) {
        L1->setText(
            QString::fromStdString(pelmora::Tr("Text is full")));  // a letter may take several
    }
    history_.Record(std::move(before));
}

void Form1::closeEvent(QCloseEvent* event) {
    // An open Open File window goes with the main window; the program then ends.
    if (openFile_) {
        openFile_->close();
    }
    event->accept();
}

void Form1::C1_Click() {
    ShowOpenFile();
}
void Form1::C2_Click() {
    close();
}

void Form1::C3_Click() {
    Text1()->setVisible(!Text1()->isVisible());
    Text1_Change();
}

void Form1::C4_Click() {
    Module1::ConvertToSmo();
}
void Form1::c5_Click() {
    Change(Module1::SwapColor);
}
void Form1::C6_Click() {
    Change(Module1::SwapVert);
}

void Form1::pic_MouseMove() {
    L1->setText(QString());
}

void Form1::pic_MouseDown(Qt::MouseButton button) {
    if (button == Qt::LeftButton) {
        mDeclare::ReleaseCapture();
        mDeclare::SendMessageA(this, mDeclare::WM_NCLBUTTONDOWN, mDeclare::HTCAPTION, 0);
    } else if (button == Qt::RightButton) {
        close();
    }
}

void Form1::Text1_Change() {
    Module1::SetSmsText(Text1()->text().toStdString());
}

void Form1::ShowOpenFile() {
    if (openFile_) {
        return;  // already open; this window takes no input meanwhile anyway
    }
    openFile_ = new cd(*this, currentFolders_, [this](const std::string& path) {
        Change([&path] { (void)Module1::LoadBitmap(path); });
    });
    openFile_->show();
}

void Form1::ShowHelp() {
    dialogs_.MsgBox(this, QString::fromStdString(form1text::Help()));
}

void Form1::ImportWithDialog() {
    const QString path =
        dialogs_.OpenFileName(this, QString::fromStdString(pelmora::Tr(form1text::ImportTitle)),
                              QString::fromStdString(pelmora::Tr(form1text::ImportFilter)));
    if (!path.isEmpty()) {
        OpenPictureFile(path.toStdString());
    }
}

void Form1::OpenDroppedFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    OpenPictureFile(paths.front());
    if (paths.size() > 1) {
        L1->setText(QString::fromStdString(pelmora::Format(
            pelmora::TrN("First of {1} file", "First of {1} files", paths.size()), paths.size())));
    }
}

void Form1::OpenPictureFile(const std::string& path) {
    const pelmora::Result<form1file::Opened> opened = form1file::OpenPictureOrMessage(path);
    if (!opened) {
        dialogs_.MsgBox(this, QString::fromStdString(pelmora::Describe(opened.failure())));
        return;
    }
    const form1file::Opened& file = opened.value();
    Change([this, &file] {
        Module1::ImageData = file.image;
        // The picture arrives as the phone shows it, so the source preview shows it upright too.
        (void)pelmora::WalkPhonePicture(Module1::ImageData, [this](int x, int y, bool dark) {
            Pic1->PSet(x, y, dark ? Module1::vbButtonText : Module1::ScreenOrange);
        });
        Module1::DrawPhonePreview();
    });
    if (file.isMessage) {
        Text1()->setText(QString::fromStdString(file.text));
        // The stored item as it was, signature and padding, so converting again gives its bytes.
        if (file.unicode) {
            Module1::SmsUnicode = file.unicodeField;
        } else {
            Module1::SmsText = file.textField;
        }
    }
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalFiles(event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void Form1::dropEvent(QDropEvent* event) {
    std::vector<std::string> files = LocalFiles(event->mimeData());
    if (files.empty()) {
        return;
    }
    event->acceptProposedAction();
    // Opened once the drop is over, so a message box does not hold up the dragging program.
    QTimer::singleShot(0, this, [this, files = std::move(files)] { OpenDroppedFiles(files); });
}

void Form1::Change(const std::function<void()>& command) {
    PictureState before = CurrentPicture();
    command();
    if (before.image != Module1::ImageData || before.source != Pic1->image()) {
        history_.Record(std::move(before));
    }
}

PictureState Form1::CurrentPicture(bool withText) const {
    PictureState state{Module1::ImageData, Pic1->image(), Pic2->image(), std::nullopt};
    if (withText) {
        state.text = text1_ != nullptr ? text1_->text() : QString();
    }
    return state;
}

void Form1::Restore(const PictureState& state) {
    Module1::ImageData = state.image;
    Pic1->setPicture(state.source, false);
    Pic2->setPicture(state.phone, false);
    if (state.text) {
        Text1()->setText(*state.text);
    }
}

void Form1::Undo() {
    const PictureState* next = history_.nextUndo();
    if (next == nullptr) {
        return;
    }
    if (std::optional<PictureState> back = history_.Undo(CurrentPicture(next->text.has_value()))) {
        Restore(*back);
    }
}

void Form1::Redo() {
    const PictureState* next = history_.nextRedo();
    if (next == nullptr) {
        return;
    }
    if (std::optional<PictureState> again = history_.Redo(CurrentPicture(next->text.has_value()))) {
        Restore(*again);
    }
}

void Form1::Pic2_MouseDown(Qt::MouseButton button, QPoint at) {
    if (button != Qt::LeftButton || at.x() < 1 || at.x() > pelmora::kPictureWidth || at.y() < 1 ||
        at.y() > pelmora::kPictureHeight) {
        return;
    }
    if (!pelmora::HoldsPixel(Module1::ImageData, at.x(), at.y())) {
        dialogs_.MsgBox(this, QString::fromUtf8(Module1::kOpenBmpFirst));
        return;
    }
    // The first pixel flips; the rest of the stroke paints with the colour it took.
    strokeBefore_ = CurrentPicture();
    strokeDark_ = !pelmora::PixelIsDark(Module1::ImageData, at.x(), at.y());
    strokeLast_ = at;
    drawing_ = true;
    PaintTo(at);
}

void Form1::Pic2_MouseMove(QPoint at, Qt::MouseButtons buttons) {
    const bool onGrid = at.x() >= 1 && at.x() <= pelmora::kPictureWidth && at.y() >= 1 &&
                        at.y() <= pelmora::kPictureHeight;
    L1->setText(onGrid ? QString::fromStdString(
                             pelmora::Format(pelmora::Tr("Col {1}, Row {2}"), at.x(), at.y()))
                       : QString());
    if (drawing_ && buttons.testFlag(Qt::LeftButton)) {
        PaintTo(at);
    }
}

void Form1::Pic2_MouseUp(Qt::MouseButton button) {
    if (button != Qt::LeftButton || !drawing_) {
        return;
    }
    drawing_ = false;
    if (strokeBefore_.image != Module1::ImageData) {
        history_.Record(std::move(strokeBefore_));
    }
    strokeBefore_ = {};
}

void Form1::PaintTo(QPoint at) {
    // Every pixel on the line from the last one, so a quick stroke leaves no gaps.
    const QPoint from = strokeLast_;
    const int steps = std::max(std::abs(at.x() - from.x()), std::abs(at.y() - from.y()));
    std::string image = Module1::ImageData;
    for (int i = 0; i <= steps; ++i) {
        const int x = steps == 0 ? at.x() : from.x() + (at.x() - from.x()) * i / steps;
        const int y = steps == 0 ? at.y() : from.y() + (at.y() - from.y()) * i / steps;
        image = pelmora::WithPixel(image, x, y, strokeDark_);
    }
    strokeLast_ = at;
    if (image != Module1::ImageData) {
        Module1::ImageData = std::move(image);
        Module1::DrawPhonePreview();
    }
}
