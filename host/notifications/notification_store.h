#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "notifications/notification_center.h"

namespace quorvel::host {

// A request with a daily trigger, and what its deliveries need to know.
struct PendingRequest {
    NotificationRequest request;
    // When it was added (a request that replaces another starts afresh).
    QDateTime since;
    // The last day it was delivered; invalid when never.
    QDate lastDelivered;
};

// What the notification centre keeps across runs.
struct NotificationState {
    AuthorizationStatus authorization = AuthorizationStatus::notDetermined;
    QList<PendingRequest> pending;
};

// The host's own data file. Written whole and atomically; a file that cannot be read is
// set aside (never overwritten) and the state starts empty.
class NotificationStore final {
public:
    explicit NotificationStore(QString filePath);
    // notifications.json in the application's data folder.
    static QString defaultFilePath();

    const QString &filePath() const { return m_filePath; }
    // `now` stamps requests whose file does not say since when they are pending, and names
    // a damaged file set aside.
    NotificationState load(const QDateTime &now = QDateTime::currentDateTime());
    // Returns an empty text on success, else what went wrong.
    QString save(const NotificationState &state) const;

private:
    QString m_filePath;
    // A damaged file that could not be set aside: it is never written over.
    bool m_keepAsIs = false;
};

} // namespace quorvel::host
