#pragma once

// A root widget dressed in a live theme the way the App's root view is, for tests of views
// that need the theme's look without the whole App. Views added to it fill it.

#include <QVBoxLayout>
#include <QWidget>

#include "quorvel/toolkit/plugin_registry.h"
#include "settings/appearance_source.h"
#include "settings/settings_provider.h"
#include "settings/theme_provider.h"
#include "ui/theme_applier.h"

namespace quorvel::testing {

class ThemedRoot {
public:
    ThemedRoot()
    {
        settings.loadSettings();
        auto *layout = new QVBoxLayout(&widget);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    template<class View> View *add(View *view)
    {
        widget.layout()->addWidget(view);
        return view;
    }

    toolkit::InMemoryPreferences preferences;
    SettingsProvider settings{preferences};
    FixedAppearanceSource appearance;
    ThemeProvider theme{settings, appearance};
    QWidget widget;
    ThemeApplier applier{theme, widget};
};

} // namespace quorvel::testing
