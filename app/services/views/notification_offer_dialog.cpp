/*
 * Builds the Stay on track dialog and the asker that shows it. The dialog maps Not now to reject
 * and Allow notifications to accept, and the asker turns that result into a yes or no. The asker
 * keeps its parent through a QPointer, so if the parent has been destroyed it answers no without
 * showing anything.
 */
#include "services/views/notification_offer_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/await_dialog.h"
#include "ui/style.h"

namespace quorvel {

NotificationOfferDialog::NotificationOfferDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("notificationOfferDialog"));
    setWindowTitle(QStringLiteral("Stay on track"));

    auto *title = plainLabel(QStringLiteral("Stay on track"), this);
    title->setObjectName(QStringLiteral("offerTitle"));
    setTextStyle(title, TextStyleId::titleMedium);
    setTextWeight(title, TextWeight::bold);

    auto *text = plainLabel(
        QStringLiteral(
            "Allow Quorvel to notify you when focus sessions finish and send a quiet morning task summary."),
        this);
    text->setObjectName(QStringLiteral("offerText"));
    text->setWordWrap(true);

    m_notNow = new QPushButton(QStringLiteral("Not now"), this);
    m_notNow->setObjectName(QStringLiteral("notNowButton"));
    // Not auto-default, so giving Not now focus does not make Enter press it; Enter stays with
    // Allow notifications.
    m_notNow->setAutoDefault(false);
    setButtonStyle(m_notNow, ButtonStyle::text);
    m_allow = new QPushButton(QStringLiteral("Allow notifications"), this);
    m_allow->setObjectName(QStringLiteral("allowButton"));
    m_allow->setDefault(true);
    // The emphasised action: drawn as the theme's filled button.
    setButtonStyle(m_allow, ButtonStyle::filled);
    // Other ways of closing, such as Escape or the title bar, also reject, and the asker reads
    // that as false.
    connect(m_notNow, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_allow, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_notNow);
    buttons->addWidget(m_allow);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addLayout(buttons);
    // Keeps the dialog at least 380 px wide; the body text wraps within that width.
    setMinimumWidth(380);
}

QCoro::Task<bool> DialogNotificationOfferAsker::askToAllowNotifications()
{
    // If the parent has already been destroyed, the QPointer is null: answer no without a dialog.
    if (!m_parent)
        co_return false;
    // The asker may be gone when this resumes: nothing after the wait touches it.
    const int result = co_await awaitDialog(new NotificationOfferDialog(m_parent));
    // Only Accepted, which comes from Allow notifications, is true.
    co_return result == QDialog::Accepted;
}

} // namespace quorvel
