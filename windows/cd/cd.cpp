// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/cd/cd.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "shell/controls/CurrentFolders.h"
#include "shell/controls/DirListBox.h"
#include "shell/controls/DriveListBox.h"
#include "shell/controls/FileListBox.h"
#include "shell/mDeclare.h"
#include "windows/cd/FilterText.h"

namespace {

// Positions in twips, placed at 15 twips a pixel.
void Put(QWidget* w, int left, int top, int width, int height) {
    const int x = mDeclare::TwipsPerPixelX();
    const int y = mDeclare::TwipsPerPixelY();
    w->setGeometry(left / x, top / y, width / x, height / y);
}

// A label whose text would run under the box beside it takes a smaller size of its font,
// so the whole caption shows whatever the desktop's default font is.
void FitCaption(QLabel* label, const QWidget* beside) {
    const int room = beside->x() - label->x();
    QFont font = label->font();
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(label->text()) > room) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    label->setFont(font);
}

QPushButton* Button(const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setAutoDefault(false);  // Enter presses no button
    button->setDefault(false);
    return button;
}

}  // namespace

cd::cd(QWidget& form1, CurrentFolders& folders, Loader load)
    : QDialog(nullptr, Qt::Window), form1_(&form1), folders_(folders), load_(std::move(load)) {
    // Not a child widget of the main window, which is disabled while this is open, but
    // kept above it by the window system.
    setAttribute(Qt::WA_DeleteOnClose);
    winId();
    if (form1.windowHandle() != nullptr) {
        windowHandle()->setTransientParent(form1.windowHandle());
    }
    setWindowTitle(QStringLiteral("Open File"));
    setSizeGripEnabled(true);
    resize(6030 / mDeclare::TwipsPerPixelX(), 3945 / mDeclare::TwipsPerPixelY());

    Label3 = new QLabel(QStringLiteral("Drive :"), this);
    Put(Label3, 120, 120, 615, 255);
    Drive1 = new DriveListBox(folders_.drives(), this);
    Put(Drive1, 720, 120, 2415, 315);
    Dir1 = new DirListBox(this);
    Put(Dir1, 120, 600, 3015, 2340);
    File1 = new FileListBox(this);
    Put(File1, 3240, 120, 2655, 2820);
    Label1 = new QLabel(QStringLiteral("File Name :"), this);
    Put(Label1, 120, 3000, 975, 255);
    FileName = new QLineEdit(this);
    Put(FileName, 960, 3000, 3495, 285);
    btnOpen = Button("Open", this);
    Put(btnOpen, 4680, 3000, 1215, 375);
    Label2 = new QLabel(QStringLiteral("Fiel Type :"), this);  // the window's own spelling, kept
    Put(Label2, 120, 3480, 855, 255);
    Combo1 = new QComboBox(this);
    Combo1->setEditable(true);  // typing into it changes nothing
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Put(Combo1, 960, 3480, 3495, 315);
    btnCancel = Button("Cancel", this);
    Put(btnCancel, 4680, 3480, 1215, 375);

    FitCaption(Label3, Drive1);
    FitCaption(Label1, FileName);
    FitCaption(Label2, Combo1);

    setTabOrder(Drive1, Dir1);
    setTabOrder(Dir1, File1);
    setTabOrder(File1, FileName);
    setTabOrder(FileName, btnOpen);
    setTabOrder(btnOpen, btnCancel);
    setTabOrder(btnCancel, Combo1);

    // The lists start at the current directory, as the window's lists always have.
    const QString current = QDir::currentPath();
    Drive1->showDriveOf(current);
    Dir1->setPath(current);
    File1->setPath(Dir1->path());

    connect(Drive1, &DriveListBox::Change, this, &cd::Drive1_Change);
    connect(Dir1, &DirListBox::Change, this, &cd::Dir1_Change);
    connect(File1, &FileListBox::Click, this, &cd::File1_Click);
    connect(File1, &FileListBox::DblClick, this, &cd::File1_DblClick);
    connect(Combo1, &QComboBox::activated, this, &cd::Combo1_Click);
    connect(btnOpen, &QPushButton::clicked, this, &cd::close);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        close();
    });

    if (const QScreen* screen = form1.screen()) {
        move(screen->geometry().center() - rect().center());
    }
    Form_Load();
    Drive1->setFocus();
}

cd::~cd() = default;

void cd::Form_Load() {
    File1->setPattern(QStringLiteral("*.bmp"));
    const cdfilter::FileTypes types = cdfilter::ReadFilter(cdfilter::FilterText);
    if (types.hasText) {
        Combo1->setEditText(QString::fromStdString(types.text));
    }
    for (const std::string& description : types.descriptions) {
        Combo1->addItem(QString::fromStdString(description));
    }
    Combo1->setCurrentIndex(-1);  // the description shows; no entry is chosen yet
    if (types.hasText) {
        Combo1->setEditText(QString::fromStdString(types.text));
    }
    patterns_ = types.patterns;
    if (form1_) {
        form1_->setEnabled(false);
    }
}

void cd::Combo1_Click(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < patterns_.size()) {
        File1->setPattern(QString::fromStdString(patterns_[static_cast<std::size_t>(index)]));
    }
}

void cd::Drive1_Change() {
    Dir1->setPath(folders_.CurDir(Drive1->drive()));  // the folder last current there
    FileName->setText(Drive1->drive());
}

void cd::Dir1_Change() {
    File1->setPath(Dir1->path());
    FileName->setText(Dir1->path());
}

void cd::File1_Click() {
    // Plain joining: a file in a root folder gets a doubled separator, which every system
    // accepts.
    FileName->setText(Dir1->path() + QDir::separator() + File1->fileName());
}

void cd::File1_DblClick() {
    File1_Click();
    close();
}

void cd::closeEvent(QCloseEvent* event) {
    if (!unloaded_) {
        unloaded_ = true;
        Form_Unload();
    }
    event->accept();
}

void cd::Form_Unload() {
    if (!cancelled_) {
        (void)folders_.ChDir(Dir1->path());  // a folder that is gone leaves things as they were
    }
    if (form1_) {
        form1_->setEnabled(true);
    }
    if (!cancelled_ && !FileName->text().isEmpty()) {
        load_(FileName->text().toStdString());
    }
}

void cd::keyPressEvent(QKeyEvent* event) {
    // Neither Enter nor Esc presses a button or closes the window.
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->ignore();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}
