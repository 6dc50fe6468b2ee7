#pragma once

#include <QLoggingCategory>

// The store's console messages.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
