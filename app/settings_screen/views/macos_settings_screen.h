#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "settings/app_settings.h"

class QLabel;
class QPushButton;

namespace quorvel {

class NotificationService;
class NotificationSettings;
class PageHost;
class PressablePanel;
class SettingsProvider;
class ThemeProvider;
class ToggleSwitch;

namespace toolkit {
class BinaryMessenger;
class UrlOpener;
} // namespace toolkit

// What the settings page, and the support page it opens, work with. Everything outlives
// the pages.
struct SettingsPageServices {
    SettingsProvider *settings = nullptr;
    const ThemeProvider *theme = nullptr;
    NotificationService *notifications = nullptr;
    // The host's channels (the version, for the support page).
    toolkit::BinaryMessenger *messenger = nullptr;
    std::shared_ptr<toolkit::UrlOpener> urls;
};

// The settings page: the accent palette, the app's notifications switch, the section the
// opener adds (the workspace's backups) and the way to support. It stores nothing itself:
// the palette goes through the SettingsProvider, the switch through the NotificationService.
class MacosSettingsScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxColumnWidth = 680;

    // `extraSection`, when given, makes a section shown before "Help" (made in place, so Tab
    // reaches it in the page's order).
    using SectionFactory = std::function<QWidget *(QWidget *parent)>;
    MacosSettingsScreen(SettingsPageServices services, PageHost &pages,
                        const SectionFactory &extraSection = {}, QWidget *parent = nullptr);

    const NotificationSettings &notificationSettings() const { return *m_notifications; }

private:
    struct PaletteRow {
        AppTheme theme;
        PressablePanel *row;
        QLabel *check;
    };

    QWidget *buildAppearance(QWidget *parent);
    QWidget *buildNotifications(QWidget *parent);
    QWidget *buildHelp(QWidget *parent);
    void chooseTheme(AppTheme theme);
    void showTheme();
    void showNotifications();
    void openSupport();
    void tint();

    SettingsPageServices m_services;
    PageHost &m_pages;
    NotificationSettings *m_notifications;
    std::vector<PaletteRow> m_paletteRows;
    ToggleSwitch *m_switch = nullptr;
    QLabel *m_subtitle = nullptr;
    QPushButton *m_openSystemSettings = nullptr;
    // Icons re-tinted with the theme: the label, the icon's name, its size, whether accent.
    struct Icon {
        QLabel *label;
        const char *name;
        int size;
        bool accent;
    };
    std::vector<Icon> m_icons;
};

} // namespace quorvel
