#include "notes/views/link_prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/await_dialog.h"
#include "ui/style.h"

namespace quorvel {

namespace {

constexpr QSize maximumCardSize(420, 240);

QCoro::Task<std::optional<QString>> answerOf(QDialog *prompt, std::shared_ptr<std::optional<QString>> answer)
{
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
    m_address->selectAll();

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), card());
    cancel->setObjectName(QStringLiteral("linkCancel"));
    cancel->setAutoDefault(false);
    auto *apply = new QPushButton(QStringLiteral("Apply"), card());
    apply->setObjectName(QStringLiteral("linkApply"));
    setButtonStyle(apply, ButtonStyle::filled);
    apply->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, [this] {
        *m_answer = m_address->text().trimmed();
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
    layout->addLayout(buttons);
    setInitialFocus(m_address);
}

} // namespace quorvel
