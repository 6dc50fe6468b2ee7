/*
 * Builds a modal yes-or-no dialog from a FocusPrompt, and answers the focus prompt with it
 * asynchronously. The constructor lays out the title, the wrapped text and a right-aligned row
 * with Cancel and Confirm. Cancel is wired to reject and Confirm to accept, and Confirm is the
 * default button, so Enter accepts. DialogFocusPromptAsker opens one such dialog over its window,
 * awaits the dialog's result code, and turns it into true only when the dialog was accepted.
 */
#include "focus/views/focus_notifications_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/await_dialog.h"
#include "ui/style.h"

namespace quorvel {

FocusNotificationsDialog::FocusNotificationsDialog(const FocusPrompt &prompt, QWidget *parent)
    : QDialog(parent)
    , m_cancel(new QPushButton(prompt.cancelLabel, this))
    , m_confirm(new QPushButton(prompt.confirmLabel, this))
{
    setObjectName(QStringLiteral("focusNotificationsDialog"));
    setWindowTitle(prompt.title);
    setModal(true);

    auto *title = plainLabel(prompt.title, this);
    title->setObjectName(QStringLiteral("focusPromptTitle"));
    setTextStyle(title, TextStyleId::titleMedium);

    auto *text = plainLabel(prompt.text, this);
    text->setObjectName(QStringLiteral("focusPromptText"));
    setTextStyle(text, TextStyleId::bodyMedium);
    text->setWordWrap(true);

    m_cancel->setObjectName(QStringLiteral("focusPromptCancel"));
    // Without this, Cancel would become the default button whenever it took focus, and Enter would
    // then reject instead of confirm.
    m_cancel->setAutoDefault(false);
    setButtonStyle(m_cancel, ButtonStyle::text);
    m_confirm->setObjectName(QStringLiteral("focusPromptConfirm"));
    setButtonStyle(m_confirm, ButtonStyle::filled);
    m_confirm->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
}

DialogFocusPromptAsker::DialogFocusPromptAsker(QWidget *window)
    : m_window(window)
{
}

QCoro::Task<bool> DialogFocusPromptAsker::askFocusNotifications(FocusPrompt prompt)
{
    // The QPointer reads null once the window is destroyed; the prompt is then answered no without
    // showing anything.
    if (!m_window)
        co_return false;
    // The asker may be gone when this resumes: nothing after the wait touches it.
    const int result = co_await awaitDialog(new FocusNotificationsDialog(prompt, m_window));
    // Any other code counts as no, including the rejection that Escape or the close button gives.
    co_return result == QDialog::Accepted;
}

} // namespace quorvel
