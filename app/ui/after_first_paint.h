#pragma once

#include <functional>

#include "ui/app_export.h"

class QWidget;

namespace quorvel {

// Runs `action` once, right after `widget` has been painted for the first time (not from
// inside the paint), on the UI thread. Nothing runs if the widget goes away first.
QUORVEL_APP_EXPORT void runAfterFirstPaint(QWidget *widget, std::function<void()> action);

} // namespace quorvel
