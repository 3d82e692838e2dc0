// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form1/form1.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QWindow>

#include "core/module1/Module1.h"
#include "shell/controls/Dialogs.h"
#include "shell/mDeclare.h"
#include "windows/cd/cd.h"
#include "windows/form1/PhoneKeys.h"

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

// A Qt key as a Windows virtual-key code; 0 for keys the window does not use.
int KeyCode(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return key;  // the same codes as Windows
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return 112 + (key - Qt::Key_F1);
    }
    return key == Qt::Key_Escape ? 27 : 0;
}

// The hint line names a phone command at once: talking to the phone can take seconds.
void ShowHint(QLabel* line, const char* hint) {
    line->setText(QString::fromUtf8(hint));
    line->repaint();
}

int ShiftState(Qt::KeyboardModifiers modifiers) {
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

}  // namespace

Form1::Form1(Dialogs& dialogs, QString commandLine, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      dialogs_(dialogs),
      commandLine_(std::move(commandLine)) {
    setWindowTitle(QString::fromUtf8(form1text::Title));
    setFixedSize(312, 340);  // 4680×5100 twips

    pic = new PictureBox(this);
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

    Text1 = new MessageTextBox(kTextMaxLength, pic);
    Put(Text1, kText1);
    Text1->setAttribute(Qt::WA_NoMousePropagation);
    QPalette textPalette = Text1->palette();
    textPalette.setColor(QPalette::Base, QColor(pelmora::RedOf(Module1::ScreenOrange),
                                                pelmora::GreenOf(Module1::ScreenOrange),
                                                pelmora::BlueOf(Module1::ScreenOrange)));
    textPalette.setColor(QPalette::Text, Qt::black);
    Text1->setPalette(textPalette);
    QFont terminal = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    terminal.setPointSize(9);
    Text1->setFont(terminal);
    Text1->hide();
    connect(Text1, &MessageTextBox::changed, this, &Form1::Text1_Change);

    L1 = new QLabel(QStringLiteral("Pelmora"), pic);
    Put(L1, kL1);
    L1->setAlignment(Qt::AlignCenter);
    L1->setAttribute(Qt::WA_NoMousePropagation);
    L1->setAttribute(Qt::WA_TranslucentBackground);
    QPalette hintPalette = L1->palette();
    hintPalette.setColor(QPalette::WindowText, Qt::black);
    L1->setPalette(hintPalette);
    QFont system = L1->font();
    system.setPointSizeF(9.75);
    system.setBold(true);
    L1->setFont(system);

    struct Spot {
        HotSpot** spot;
        Place place;
        void (Form1::*click)();
        const char* hint;
    };
    const Spot spots[] = {
        {&C1, kC1, &Form1::C1_Click, "Open bmp file"},
        {&C2, kC2, &Form1::C2_Click, "Exit Program"},
        {&C3, kC3, &Form1::C3_Click, "Edit SMS Text"},
        {&C4, kC4, &Form1::C4_Click, "Convert to Smo"},
        {&c5, kc5, &Form1::c5_Click, "Swap Color"},
        {&C6, kC6, &Form1::C6_Click, "Swap Vert"},
    };
    for (const Spot& s : spots) {
        *s.spot = new HotSpot(pic);
        Put(*s.spot, s.place);
        connect(*s.spot, &HotSpot::clicked, this, s.click);
        const QString hint = QString::fromUtf8(s.hint);
        connect(*s.spot, &HotSpot::mouseMoved, L1, [this, hint] { L1->setText(hint); });
    }

    // The key preview sees each key press once, at the window, before any control.
    winId();
    windowHandle()->installEventFilter(this);
}

Form1::~Form1() {
    delete openFile_;
}

cd* Form1::openFileWindow() const {
    return qobject_cast<cd*>(openFile_.data());
}

void Form1::Form_Load() {
    pic->move(0, 0);
    Module1::BuildTemplate();
    if (commandLine_.isEmpty()) {
        return;
    }
    // The path comes in double quotes; the first and the last character are dropped.
    Module1::ConvertFromCommandLine(commandLine_.mid(1, commandLine_.size() - 2).toStdString());
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (const int code = KeyCode(key->key()); code != 0) {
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
        Module1::SwapColor();
    }
    if (keyCode == 114) {
        Module1::SwapVert();
    }
    if (keyCode == 115) {
        Module1::ConvertToSmo();
    }
    if (keyCode == 116) {
        ShowHint(L1, phonekeys::StoreHint);
        phonekeys::StoreInPhone();
    }
    if (keyCode == 117) {
        ShowHint(L1, phonekeys::SendHint);
        phonekeys::SendThroughPhone();
    }
    if (keyCode == 79 && shift == 2) {
        ShowOpenFile();
    }
    if (keyCode == 84 && shift == 2) {
        Text1->setVisible(!Text1->isVisible());
    }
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
    Text1->setVisible(!Text1->isVisible());
    Text1_Change();
}

void Form1::C4_Click() {
    Module1::ConvertToSmo();
}
void Form1::c5_Click() {
    Module1::SwapColor();
}
void Form1::C6_Click() {
    Module1::SwapVert();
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
    Module1::SetSmsText(Text1->text().toStdString());
}

void Form1::ShowOpenFile() {
    if (openFile_) {
        return;  // already open; this window takes no input meanwhile anyway
    }
    openFile_ = new cd(*this);
    openFile_->show();
}

void Form1::ShowHelp() {
    dialogs_.MsgBox(this, QString::fromUtf8(form1text::Help));
}
