#pragma once

// A whole App on fakes: in-memory preferences, documents in a temporary folder, and the
// real start-up entry or a MyApp with a chosen appearance.

#include "quorvel/testing/path_folder.h"
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include "main/app_context.h"
#include "main/my_app.h"
#include "quorvel/toolkit/engine.h"
#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "services/notification_service.h"
#include "settings/appearance_source.h"
#include "settings/settings_provider.h"

extern "C" QWidget *quorvel_app_main(quorvel::toolkit::Engine *engine, QWidget *parent);

namespace quorvel::testing {

using TempDocumentsFolder = testing::PathFolder;

struct AppFixture {
    QTemporaryDir documents;
    std::shared_ptr<toolkit::InMemoryPreferences> preferences =
        std::make_shared<toolkit::InMemoryPreferences>();
    toolkit::PluginRegistry plugins;
    toolkit::Messenger messenger;

    AppFixture()
    {
        const QString path = documents.path();
        plugins.registerDocumentsFolder([path] { return std::make_shared<TempDocumentsFolder>(path); });
        auto prefs = preferences;
        plugins.registerPreferences([prefs] { return prefs; });
    }

    // The real start-up: reads the flag and the settings, builds MyApp.
    std::unique_ptr<QWidget> start()
    {
        toolkit::Engine engine{messenger, plugins};
        return std::unique_ptr<QWidget>(quorvel_app_main(&engine, nullptr));
    }

    // MyApp with the desktop's appearance under the test's control.
    std::unique_ptr<MyApp> startWith(FixedAppearanceSource *&appearance, bool hasCompletedOnboarding = false)
    {
        auto source = std::make_unique<FixedAppearanceSource>();
        appearance = source.get();
        auto *settings = new SettingsProvider(*preferences);
        settings->loadSettings();
        AppContext context;
        context.messenger = &messenger;
        context.plugins = &plugins;
        context.settings = settings;
        auto app =
            std::make_unique<MyApp>(context, std::make_unique<NotificationService>(messenger, *preferences),
                                    hasCompletedOnboarding, nullptr, std::move(source));
        settings->setParent(app.get());
        return app;
    }
};

} // namespace quorvel::testing
