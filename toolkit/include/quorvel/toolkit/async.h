#pragma once

#include <QLoggingCategory>

#include <QCoro/QCoroTask>

#include "quorvel/toolkit/toolkit_export.h"

QUORVEL_TOOLKIT_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcAsync)

    namespace quorvel::toolkit
{

    // Starts a task nobody waits for. Whatever escapes it is reported on the console
    // (category quorvel.async) instead of being dropped or reaching std::terminate.
    QUORVEL_TOOLKIT_EXPORT void startDetached(QCoro::Task<> task, const char *what);

} // namespace quorvel::toolkit
