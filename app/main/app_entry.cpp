#include <QLocale>
#include <QWidget>

#include <memory>

#include "main/app_context.h"
#include "main/my_app.h"
#include "main/startup_probe.h"
#include "quorvel/toolkit/engine.h"
#include "services/notification_service.h"
#include "settings/app_settings.h"
#include "settings/settings_provider.h"
#include "ui/scroll_area_accessible.h"

using namespace quorvel;

// App's start-up, run by the view controller once the host has registered the plug-ins.
extern "C" Q_DECL_EXPORT QWidget *quorvel_app_main(toolkit::Engine *engine, QWidget *parent)
{
    installStartupProbe();
    // Before the first page: every scroll area App makes is read through it.
    installScrollAreaAccessible();
    // One supported locale for every date and number.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    toolkit::Preferences &preferences = engine->plugins.preferences();
    const bool hasCompletedOnboarding =
        preferences.boolValue(PreferenceKeys::hasCompletedOnboarding).value_or(false);

    auto *settings = new SettingsProvider(preferences);
    settings->loadSettings();

    AppContext context;
    context.messenger = &engine->messenger;
    context.plugins = &engine->plugins;
    context.settings = settings;
    auto *app = new MyApp(context, std::make_unique<NotificationService>(engine->messenger, preferences),
                          hasCompletedOnboarding, parent);
    settings->setParent(app);
    return app;
}
