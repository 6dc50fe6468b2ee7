#pragma once

#include <QDialog>
#include <QPointer>

#include "services/notification_offer.h"

class QPushButton;

namespace quorvel {

// "Stay on track": the one-time offer to turn notifications on.
class NotificationOfferDialog final : public QDialog {
    Q_OBJECT
public:
    explicit NotificationOfferDialog(QWidget *parent = nullptr);

    QPushButton *notNowButton() const { return m_notNow; }
    QPushButton *allowButton() const { return m_allow; }

private:
    QPushButton *m_notNow;
    QPushButton *m_allow;
};

// Asks with a window-modal NotificationOfferDialog over `parent`.
class DialogNotificationOfferAsker final : public NotificationOfferAsker {
public:
    explicit DialogNotificationOfferAsker(QWidget *parent)
        : m_parent(parent)
    {
    }
    QCoro::Task<bool> askToAllowNotifications() override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace quorvel
