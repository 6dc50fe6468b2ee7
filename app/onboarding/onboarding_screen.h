#pragma once

#include <QWidget>

#include <functional>

#include "main/app_context.h"

namespace quorvel {

// The welcome screen. "Get started" runs onGetStarted and nothing else.
class OnboardingScreen final : public QWidget {
    Q_OBJECT
public:
    OnboardingScreen(std::function<void()> onGetStarted, const AppContext &context, QWidget *parent = nullptr);

private:
    std::function<void()> m_onGetStarted;
};

} // namespace quorvel
