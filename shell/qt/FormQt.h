// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "shell/controls/Form.h"

class QSizeGrip;

// A form's top-level widget: it hands the form its key preview, its closing and the files
// dropped on it.
class FormQt : public QWidget {
    Q_OBJECT

public:
    FormQt(Form& form, Form::BorderStyle style);

    [[nodiscard]] Form& form() const { return form_; }
    [[nodiscard]] Form::BorderStyle borderStyle() const { return style_; }
    void setKeyPreview(bool preview);

signals:
    // The form was hidden or closed: a modal showing is over.
    void hidden();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Form& form_;
    Form::BorderStyle style_;
    QSizeGrip* grip_ = nullptr;
    bool keyPreview_ = false;
};
