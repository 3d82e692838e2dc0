// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/form1/PhoneProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <thread>

#include "shell/controls/Dialogs.h"

PhoneProgress::PhoneProgress(QWidget* parent, const QString& line)
    : QDialog(parent),
      line_(new QLabel(line, this)),
      cancelButton_(new QPushButton("Cancel", this)) {
    setWindowTitle(kAppTitle);
    setModal(true);
    line_->setMinimumWidth(line_->fontMetrics().averageCharWidth() * 48);
    line_->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(line_);
    layout->addLayout(buttons);
    connect(cancelButton_, &QPushButton::clicked, this, &PhoneProgress::reject);
}

void PhoneProgress::SetLine(const QString& line) {
    if (!cancel_.Requested()) {
        line_->setText(line);
    }
}

QString PhoneProgress::line() const {
    return line_->text();
}

void PhoneProgress::Finish() {
    finished_ = true;
    accept();
}

void PhoneProgress::reject() {
    if (finished_) {
        QDialog::reject();
        return;
    }
    cancel_.Request();
    line_->setText(kCancelling);
    cancelButton_->setEnabled(false);
}

namespace phonekeys {

void RunOffTheEventThread(QWidget* window, const std::string& firstLine, const PhoneCall& call) {
    if (window == nullptr) {
        pelmora::phone::Cancel never;
        call(never, [](const std::string&) {});
        return;
    }
    PhoneProgress box(window, QString::fromStdString(firstLine));
    // The worker reaches the box only through queued calls, run on this thread in order,
    // the last of which closes it; the box outlives the worker.
    std::thread worker([&box, &call] {
        call(box.cancel(), [&box](const std::string& line) {
            QMetaObject::invokeMethod(
                &box, [&box, text = QString::fromStdString(line)] { box.SetLine(text); },
                Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            &box, [&box] { box.Finish(); }, Qt::QueuedConnection);
    });
    CentreOnParent(box);
    box.exec();
    worker.join();
}

}  // namespace phonekeys
