#pragma once

#include "quorvel/toolkit/plugins.h"

struct ca_context;

namespace quorvel::host {

// A desktop event sound through libcanberra (by default the one for a finished countdown);
// the terminal bell when no sound can be played.
class CanberraAlertSound final : public toolkit::AlertSound {
public:
    explicit CanberraAlertSound(const char *eventId = "alarm-clock-elapsed",
                                const char *description = "Focus complete");
    ~CanberraAlertSound() override;
    CanberraAlertSound(const CanberraAlertSound &) = delete;
    CanberraAlertSound &operator=(const CanberraAlertSound &) = delete;

    void play() override;

private:
    ca_context *m_context = nullptr;
    const char *m_eventId;
    const char *m_description;
};

} // namespace quorvel::host
