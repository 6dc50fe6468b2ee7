#include "services/views/notification_offer_dialog.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

OfferAnswer::OfferAnswer(QDialog *dialog)
{
    connect(dialog, &QDialog::finished, this, [this](int code) { answer(code == QDialog::Accepted); });
    connect(dialog, &QObject::destroyed, this, [this] { answer(false); });
}

void OfferAnswer::answer(bool allow)
{
    if (m_done)
        return;
    m_done = true;
    Q_EMIT answered(allow);
}

NotificationOfferDialog::NotificationOfferDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("notificationOfferDialog"));
    setWindowTitle(QStringLiteral("Stay on track"));

    auto *title = new QLabel(QStringLiteral("Stay on track"), this);
    title->setObjectName(QStringLiteral("offerTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);

    auto *text = new QLabel(
        QStringLiteral(
            "Allow Quorvel to notify you when focus sessions finish and send a quiet morning task summary."),
        this);
    text->setObjectName(QStringLiteral("offerText"));
    text->setWordWrap(true);

    m_notNow = new QPushButton(QStringLiteral("Not now"), this);
    m_notNow->setObjectName(QStringLiteral("notNowButton"));
    m_notNow->setAutoDefault(false);
    m_notNow->setProperty("buttonStyle", QStringLiteral("text"));
    m_allow = new QPushButton(QStringLiteral("Allow notifications"), this);
    m_allow->setObjectName(QStringLiteral("allowButton"));
    m_allow->setDefault(true);
    // The emphasised action: drawn as the theme's filled button.
    m_allow->setProperty("buttonStyle", QStringLiteral("filled"));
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
    setMinimumWidth(380);
}

QCoro::Task<bool> DialogNotificationOfferAsker::askToAllowNotifications()
{
    // Copied: the asker may go away while the dialog is open.
    const QPointer<QWidget> parent = m_parent;
    if (!parent)
        co_return false;
    auto *dialog = new NotificationOfferDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    auto answer = std::make_unique<OfferAnswer>(dialog);
    dialog->open();
    const bool allow = co_await qCoro(answer.get(), &OfferAnswer::answered);
    co_return allow;
}

} // namespace quorvel
