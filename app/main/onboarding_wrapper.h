#pragma once

#include <QWidget>

#include <QCoro/QCoroTask>

#include "main/app_context.h"

namespace quorvel {

class OnboardingScreen;

// First screen of a user who has not completed onboarding: the welcome screen, whose
// "Get started" stores the flag and replaces this screen by the workspace for good.
class OnboardingWrapper final : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingWrapper(AppContext context, QWidget *parent = nullptr);

    QCoro::Task<> onGetStarted();

private:
    AppContext m_context;
    OnboardingScreen *m_screen;
    // The flag could not be stored and the person was told; the next press goes on anyway.
    bool m_toldWriteFailed = false;
};

} // namespace quorvel
