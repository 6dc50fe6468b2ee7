#include "main/onboarding_wrapper.h"

#include <QPointer>
#include <QVBoxLayout>

#include "main/navigator.h"
#include "onboarding/views/onboarding_screen.h"
#include "quorvel/toolkit/async.h"
#include "settings/app_settings.h"
#include "workspace/views/macos_workspace_screen.h"

namespace quorvel {

OnboardingWrapper::OnboardingWrapper(AppContext context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("onboardingWrapper"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OnboardingScreen(
        [this] { toolkit::startDetached(onGetStarted(), "Completing onboarding"); }, *m_context.theme, this));
}

QCoro::Task<> OnboardingWrapper::onGetStarted()
{
    QPointer<OnboardingWrapper> self(this);
    const AppContext context = m_context;
    context.plugins->preferences().setBool(PreferenceKeys::hasCompletedOnboarding, true);
    if (!self || context.navigator->top() != self.data())
        co_return;
    context.navigator->replaceTop(
        new MacosWorkspaceScreen(*context.plugins, *context.notifications, *context.navigator));
}

} // namespace quorvel
