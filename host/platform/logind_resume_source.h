#pragma once

#include <QDBusConnection>

#include <memory>

#include "quorvel/toolkit/plugins.h"

namespace quorvel::host {

// Wakes from sleep as logind reports them: PrepareForSleep(false) on the login manager.
class LogindResumeSource final : public toolkit::SystemResumeSource {
    Q_OBJECT
public:
    // `bus` is the system bus, or in tests any bus where a login manager answers.
    explicit LogindResumeSource(QDBusConnection bus, QObject *parent = nullptr);

private Q_SLOTS:
    void prepareForSleep(bool goingToSleep);

private:
    QDBusConnection m_bus;
};

// logind on the system bus; without a system bus, a source that never signals.
std::shared_ptr<toolkit::SystemResumeSource> createSystemResumeSource();

} // namespace quorvel::host
