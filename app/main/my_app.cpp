#include "main/my_app.h"

#include <QVBoxLayout>

#include "main/navigator.h"
#include "main/onboarding_wrapper.h"
#include "main/workspace_factory.h"
#include "settings/appearance_source.h"
#include "settings/portal_appearance_source.h"
#include "settings/settings_provider.h"
#include "settings/theme_provider.h"
#include "ui/theme_applier.h"
#include "workspace/views/macos_workspace_screen.h"

namespace quorvel {

MyApp::MyApp(AppContext context, std::unique_ptr<NotificationService> notifications,
             bool hasCompletedOnboarding, QWidget *parent, std::unique_ptr<AppearanceSource> appearance)
    : QWidget(parent)
    , m_notifications(std::move(notifications))
    , m_appearance(appearance ? std::move(appearance) : std::make_unique<PortalAppearanceSource>())
    , m_context(context)
    , m_navigator(new Navigator(this))
{
    setObjectName(QStringLiteral("myApp"));
    setWindowTitle(applicationTitle);
    m_context.navigator = m_navigator;
    m_context.notifications = m_notifications.get();

    // Both themes are rebuilt at every settings change; the appearance picks the shown one.
    m_context.theme = new ThemeProvider(*m_context.settings, *m_appearance, this);
    m_themeApplier = new ThemeApplier(*m_context.theme, *this, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);

    if (hasCompletedOnboarding)
        m_navigator->push(createWorkspaceScreen(m_context));
    else
        m_navigator->push(new OnboardingWrapper(m_context));
}

MyApp::~MyApp()
{
    // Pages and the theme provider go before the appearance source and the service they use.
    delete m_navigator;
    delete m_context.theme;
}

} // namespace quorvel
