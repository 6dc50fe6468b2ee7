/*
 * ask builds a link prompt on a sheet frame and returns a coroutine that finishes when the dialog
 * closes, yielding the shared answer. Only Apply writes the answer, and only after
 * linkAddressFromTyped accepts the text; Cancel or closing leaves it empty. The answer is held
 * through a shared pointer by both the prompt and the coroutine, so the coroutine reads it without
 * touching the dialog after it closes.
 */
#include "notes/views/link_prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "notes/link_address.h"
#include "ui/await_dialog.h"
#include "ui/style.h"

namespace quorvel {

namespace {

constexpr QSize maximumCardSize(420, 240);

QCoro::Task<std::optional<QString>> answerOf(QDialog *prompt, std::shared_ptr<std::optional<QString>> answer)
{
    // The answer is read only after the dialog has finished, so it holds whatever Apply stored, or
    // nothing.
    co_await awaitDialog(prompt);
    co_return *answer;
}

} // namespace

QCoro::Task<std::optional<QString>> LinkPrompt::ask(QWidget *anchor, const QString &current,
                                                    const ThemeProvider &theme)
{
    auto answer = std::make_shared<std::optional<QString>>();
    return answerOf(new LinkPrompt(anchor, current, theme, answer), answer);
}

LinkPrompt::LinkPrompt(QWidget *anchor, const QString &current, const ThemeProvider &theme,
                       std::shared_ptr<std::optional<QString>> answer)
    : SheetFrame(anchor, theme, maximumCardSize)
    , m_address(new QLineEdit(current, card()))
    , m_answer(std::move(answer))
{
    setObjectName(QStringLiteral("linkPrompt"));
    setWindowTitle(QStringLiteral("Link"));
    setAccessibleName(QStringLiteral("Link"));

    auto *title = plainLabel(QStringLiteral("Link"), card());
    title->setObjectName(QStringLiteral("linkTitle"));
    setTextStyle(title, TextStyleId::titleMedium);
    setTextWeight(title, TextWeight::semibold);

    m_address->setObjectName(QStringLiteral("linkAddress"));
    m_address->setAccessibleName(QStringLiteral("Address"));
    m_address->setPlaceholderText(QStringLiteral("https://"));
    // Selecting the current address lets typing replace it outright.
    m_address->selectAll();

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), card());
    cancel->setObjectName(QStringLiteral("linkCancel"));
    // Only Apply is the default button, so Enter in the address field applies.
    cancel->setAutoDefault(false);
    auto *apply = new QPushButton(QStringLiteral("Apply"), card());
    apply->setObjectName(QStringLiteral("linkApply"));
    setButtonStyle(apply, ButtonStyle::filled);
    apply->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_problem = plainLabel(QString(), card());
    m_problem->setObjectName(QStringLiteral("linkProblem"));
    setTextStyle(m_problem, TextStyleId::bodySmall);
    setTextRole(m_problem, TextRole::error);
    m_problem->setWordWrap(true);
    m_problem->hide();
    // The error message disappears as soon as the address is edited again.
    connect(m_address, &QLineEdit::textEdited, m_problem, &QWidget::hide);
    connect(apply, &QPushButton::clicked, this, [this] {
        const std::optional<QString> address = linkAddressFromTyped(m_address->text());
        // Unacceptable text keeps the prompt open, shows the message and returns focus to the
        // field.
        if (!address) {
            m_problem->setText(QString::fromUtf8(invalidAddressText));
            m_problem->show();
            m_address->setFocus();
            return;
        }
        *m_answer = *address;
        accept();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(m_address);
    layout->addWidget(m_problem);
    layout->addLayout(buttons);
    setInitialFocus(m_address);
}

} // namespace quorvel
