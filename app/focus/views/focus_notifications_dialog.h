#pragma once

#include <QDialog>
#include <QPointer>

#include "focus/focus_prompt.h"

class QPushButton;

namespace quorvel {

// The modal question shown before the focus sheet when notifications are off.
// Accepted only through the confirm button; Escape or the window's close button reject.
class FocusNotificationsDialog final : public QDialog {
    Q_OBJECT
public:
    explicit FocusNotificationsDialog(const FocusPrompt &prompt, QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    QPushButton *m_cancel;
    QPushButton *m_confirm;
};

// Answers the focus prompt with a FocusNotificationsDialog over the given window.
class DialogFocusPromptAsker final : public FocusPromptAsker {
public:
    explicit DialogFocusPromptAsker(QWidget *window);
    QCoro::Task<bool> askFocusNotifications(FocusPrompt prompt) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace quorvel
