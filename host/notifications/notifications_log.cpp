/*
 * Defines the logging category for notification centre and data-file messages.
 */
#include "notifications/notifications_log.h"

Q_LOGGING_CATEGORY(lcNotifications, "quorvel.host.notifications")
