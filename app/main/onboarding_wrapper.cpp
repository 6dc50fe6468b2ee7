/*
 * Hosts the onboarding screen and completes onboarding when the screen's Get started callback
 * fires. onGetStarted stores the completion preference, then replaces this wrapper on the
 * navigator with the workspace screen. If the write fails, the first press shows the error and
 * stops, and a later press goes on without the stored flag.
 */
#include "main/onboarding_wrapper.h"

#include <QPointer>
#include <QVBoxLayout>

#include "main/navigator.h"
#include "main/workspace_factory.h"
#include "onboarding/views/onboarding_screen.h"
#include "quorvel/toolkit/async.h"
#include "settings/app_settings.h"
#include "workspace/views/macos_workspace_screen.h"

namespace quorvel {

OnboardingWrapper::OnboardingWrapper(AppContext context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_screen(
          new OnboardingScreen([this] { toolkit::startDetached(onGetStarted(), "Completing onboarding"); },
                               *m_context.theme, this))
{
    setObjectName(QStringLiteral("onboardingWrapper"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_screen);
}

QCoro::Task<> OnboardingWrapper::onGetStarted()
{
    // Taken first, so the checks after the write rely on the pointer and the copy rather than on
    // members of this object.
    QPointer<OnboardingWrapper> self(this);
    const AppContext context = m_context;
    try {
        context.plugins->preferences().setBool(PreferenceKeys::hasCompletedOnboarding, true);
    } catch (const toolkit::PreferencesError &error) {
        // Refused silently, this button would do nothing at every start: say why, and let
        // the next press lead on for this run.
        if (!m_toldWriteFailed) {
            // Only the first failure stops here; on a later failure the catch does nothing, and
            // the code below goes on to the workspace.
            m_toldWriteFailed = true;
            m_screen->showProblem(
                QStringLiteral("Your preferences could not be saved (%1). Press \u201CGet started\u201D to "
                               "continue; this welcome will show again at the next start.")
                    .arg(QString::fromStdString(error.what())));
            co_return;
        }
    }
    // Does nothing if the wrapper is gone or no longer the top page, for example after an earlier
    // press has already replaced it.
    if (!self || context.navigator->top() != self.data())
        co_return;
    // replaceTop deletes this wrapper later, not during this call.
    context.navigator->replaceTop(createWorkspaceScreen(context));
}

} // namespace quorvel
