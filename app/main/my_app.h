#pragma once

#include <QWidget>

#include <memory>

#include "main/app_context.h"
#include "services/notification_service.h"
#include "settings/appearance_source.h"
#include "ui/app_export.h"

namespace quorvel {

class Navigator;
class ThemeApplier;

// The root view: chooses the first screen once per run, provides the light and dark
// themes (the desktop's appearance picks one) and owns the page stack.
class QUORVEL_APP_EXPORT MyApp final : public QWidget {
    Q_OBJECT
public:
    static inline const QString applicationTitle = QStringLiteral("Zelvorant");

    // `appearance` tells light from dark; without one the desktop portal does. The
    // notification service is handed down to the screens and lives as long as the view.
    MyApp(AppContext context, std::unique_ptr<NotificationService> notifications, bool hasCompletedOnboarding,
          QWidget *parent = nullptr, std::unique_ptr<AppearanceSource> appearance = {});
    ~MyApp() override;

    Navigator *navigator() const { return m_navigator; }
    const AppContext &context() const { return m_context; }
    ThemeProvider *theme() const { return m_context.theme; }
    ThemeApplier *themeApplier() const { return m_themeApplier; }

private:
    std::unique_ptr<NotificationService> m_notifications;
    std::unique_ptr<AppearanceSource> m_appearance;
    AppContext m_context;
    Navigator *m_navigator;
    ThemeApplier *m_themeApplier = nullptr;
};

} // namespace quorvel
