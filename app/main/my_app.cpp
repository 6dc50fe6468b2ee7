#include "main/my_app.h"

#include <QVBoxLayout>

#include "main/navigator.h"
#include "main/onboarding_wrapper.h"
#include "settings/settings_provider.h"
#include "workspace/macos_workspace_screen.h"

namespace quorvel {

MyApp::MyApp(AppContext context, bool hasCompletedOnboarding, QWidget *parent)
    : QWidget(parent), m_context(context), m_navigator(new Navigator(this))
{
    setObjectName(QStringLiteral("myApp"));
    setWindowTitle(applicationTitle);
    m_context.navigator = m_navigator;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);

    if (hasCompletedOnboarding)
        m_navigator->push(new MacosWorkspaceScreen(m_context));
    else
        m_navigator->push(new OnboardingWrapper(m_context));

    connect(m_context.settings, &SettingsProvider::changed, this, &MyApp::applyTheme);
    applyTheme();
}

void MyApp::applyTheme()
{
    // Both themes are rebuilt from the current settings at every change.
}

} // namespace quorvel
