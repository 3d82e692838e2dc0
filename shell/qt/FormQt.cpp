// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt/FormQt.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QSizeGrip>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "shell/qt/PhysicalKey.h"
#include "shell/qt/QtWidget.h"

namespace {

// A key press as a Windows virtual-key code; 0 for keys the forms do not pass on. A letter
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

int ShiftState(Qt::KeyboardModifiers modifiers) {
    return (modifiers.testFlag(Qt::ShiftModifier) ? vbShiftMask : 0) |
           (modifiers.testFlag(Qt::ControlModifier) ? vbCtrlMask : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? vbAltMask : 0);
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

Qt::WindowFlags FlagsOf(Form::BorderStyle style) {
    switch (style) {
        case Form::BorderStyle::None:
            return Qt::Window | Qt::FramelessWindowHint;
        case Form::BorderStyle::FixedDialog:
            return Qt::Dialog;
        case Form::BorderStyle::Sizable:
            break;
    }
    return Qt::Window;
}

}  // namespace

FormQt::FormQt(Form& form, Form::BorderStyle style)
    : QWidget(nullptr, FlagsOf(style)), form_(form), style_(style) {
    if (style == Form::BorderStyle::Sizable) {
        grip_ = new QSizeGrip(this);
        grip_->resize(grip_->sizeHint());
    }
}

void FormQt::setKeyPreview(bool preview) {
    if (preview && !keyPreview_) {
        // Seen at the window, once for each press, before any control.
        winId();
        windowHandle()->installEventFilter(this);
    } else if (!preview && keyPreview_ && windowHandle() != nullptr) {
        windowHandle()->removeEventFilter(this);
    }
    keyPreview_ = preview;
}

bool FormQt::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (const int code = KeyCode(*key); code != 0) {
            form_.Form_KeyDown(code, ShiftState(key->modifiers()));
        }
    }
    return QWidget::eventFilter(watched, event);  // never consumed
}

void FormQt::closeEvent(QCloseEvent* event) {
    bool cancel = false;
    form_.Form_QueryUnload(cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    form_.Form_Unload();
    event->accept();
}

void FormQt::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit hidden();
}

void FormQt::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (grip_ != nullptr) {
        grip_->move(rect().bottomRight() - grip_->rect().bottomRight());
        grip_->raise();
    }
}

void FormQt::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalFiles(event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void FormQt::dropEvent(QDropEvent* event) {
    std::vector<std::string> files = LocalFiles(event->mimeData());
    if (files.empty()) {
        return;
    }
    event->acceptProposedAction();
    // Handed on once the drop is over, so a message box does not hold up the dragging program.
    QTimer::singleShot(0, this,
                       [this, files = std::move(files)] { form_.Form_OLEDragDrop(files); });
}

Form::Form(BorderStyle style) : Control(qtwidget::Handle(new FormQt(*this, style))) {}

Form::~Form() = default;

void Form::SetCaption(const std::string& caption) {
    if (QWidget* w = qtwidget::Of(*this)) {
        w->setWindowTitle(QString::fromStdString(caption));
    }
}

std::string Form::Caption() const {
    const QWidget* w = qtwidget::Of(*this);
    return w != nullptr ? w->windowTitle().toStdString() : std::string();
}

void Form::Show() {
    if (QWidget* w = qtwidget::Of(*this)) {
        w->show();
    }
}

void Form::ShowModal() {
    const QPointer<FormQt> w = qtwidget::Of(*this);
    if (w == nullptr) {
        return;
    }
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(w, &FormQt::hidden, &loop, &QEventLoop::quit);
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->show();
    if (w != nullptr && w->isVisible()) {
        loop.exec(QEventLoop::DialogExec);
    }
    if (w != nullptr) {
        w->setWindowModality(Qt::NonModal);
    }
}

void Form::Hide() {
    if (QWidget* w = qtwidget::Of(*this)) {
        w->hide();
    }
}

void Form::Unload() {
    if (QWidget* w = qtwidget::Of(*this)) {
        w->close();
    }
}

void Form::SetOwner(const Form& owner) {
    QWidget* w = qtwidget::Of(*this);
    QWidget* o = qtwidget::Of(owner);
    if (w == nullptr || o == nullptr) {
        return;
    }
    // Not a child of the owner, which may be disabled while this is open, but kept above it by
    // the window system.
    w->winId();
    if (o->windowHandle() != nullptr) {
        w->windowHandle()->setTransientParent(o->windowHandle());
    }
}

void Form::CentreOnScreen(const Form* owner) {
    QWidget* w = qtwidget::Of(*this);
    const QWidget* o = owner != nullptr ? qtwidget::Of(*owner) : nullptr;
    const QScreen* screen = o != nullptr ? o->screen() : QGuiApplication::primaryScreen();
    if (w != nullptr && screen != nullptr) {
        w->move(screen->geometry().center() - w->rect().center());
    }
}

void Form::CentreOn(const Form& owner) {
    QWidget* w = qtwidget::Of(*this);
    const QWidget* o = qtwidget::Of(owner);
    if (w == nullptr || o == nullptr) {
        return;
    }
    const QRect shown = o->mask().isEmpty() ? o->rect() : o->mask().boundingRect();
    w->move(o->mapToGlobal(shown.center()) - w->rect().center());
}

void Form::SetKeyPreview(bool preview) {
    if (FormQt* w = qtwidget::Of(*this)) {
        w->setKeyPreview(preview);
    }
}

void Form::SetAcceptFiles(bool accept) {
    if (QWidget* w = qtwidget::Of(*this)) {
        w->setAcceptDrops(accept);
    }
}

void Form::SetTabOrder(std::initializer_list<Control*> controls) {
    QWidget* before = nullptr;
    for (Control* control : controls) {
        QWidget* w = qtwidget::Of(*control);
        if (before != nullptr && w != nullptr) {
            QWidget::setTabOrder(before, w);
        }
        before = w;
    }
}
