#pragma once

#include <QList>
#include <QString>

#include "notifications/notification_center.h"

namespace quorvel::host {

// What the notification centre keeps across runs.
struct NotificationState {
    AuthorizationStatus authorization = AuthorizationStatus::notDetermined;
    QList<NotificationRequest> pending; // triggered requests only
};

// The host's own data file. Written whole and atomically; a file that cannot be read is
// set aside (never overwritten) and the state starts empty.
class NotificationStore final {
public:
    explicit NotificationStore(QString filePath);
    // notifications.json in the application's data folder.
    static QString defaultFilePath();

    const QString &filePath() const { return m_filePath; }
    NotificationState load() const;
    // Returns an empty text on success, else what went wrong.
    QString save(const NotificationState &state) const;

private:
    QString m_filePath;
};

} // namespace quorvel::host
