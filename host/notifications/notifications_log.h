#pragma once

#include <QLoggingCategory>

// The console messages of the host's notification centre and its data file.
Q_DECLARE_LOGGING_CATEGORY(lcNotifications)
