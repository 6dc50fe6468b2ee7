#pragma once

#include "quorvel/toolkit/plugins.h"

struct ca_context;

namespace quorvel::host {

// The desktop's event sound for a finished countdown, through libcanberra; the terminal bell
// when no sound can be played.
class CanberraAlertSound final : public toolkit::AlertSound {
public:
    CanberraAlertSound();
    ~CanberraAlertSound() override;
    CanberraAlertSound(const CanberraAlertSound &) = delete;
    CanberraAlertSound &operator=(const CanberraAlertSound &) = delete;

    void play() override;

private:
    ca_context *m_context = nullptr;
};

} // namespace quorvel::host
