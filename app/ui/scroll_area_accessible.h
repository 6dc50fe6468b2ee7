#pragma once

#include "ui/app_export.h"

namespace quorvel {

// Serves the accessibility interface of every plain scroll area (QScrollArea, and a
// QAbstractScrollArea no more specific interface claims) in place of Qt's. Qt 6.4's own
// indexes its children without a bounds check, and they change under an assistive tool:
// a scroll bar stops counting once its page is hidden. A tool that read the count while
// the page showed and then asked for the last child read past the list and crashed the
// program. Here a child outside the list is none. Call once, before any scroll area is
// read (repeating it changes nothing).
QUORVEL_APP_EXPORT void installScrollAreaAccessible();

} // namespace quorvel
