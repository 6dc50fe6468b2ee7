#pragma once

#include "ui/app_export.h"

namespace quorvel {

// The one switch for every animation of App. Off, a view shows each change at once, as
// tests and people who prefer reduced motion want. Animations ask here each time they
// start; none keeps its own switch.
//
// On unless turned off: by setEnabled(false), or, until setEnabled is called, by the
// environment variable QUORVEL_REDUCED_MOTION set to anything but "0" or empty (the test
// command sets it for every test).
class QUORVEL_APP_EXPORT Motion final {
public:
    Motion() = delete;

    static bool enabled();
    static void setEnabled(bool enabled);
    // Back to what the environment says.
    static void reset();

    // `milliseconds` when animations are on, else 0.
    static int duration(int milliseconds) { return enabled() ? milliseconds : 0; }
};

} // namespace quorvel
