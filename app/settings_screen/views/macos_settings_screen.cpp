/*
 * Builds the settings page as a scrolling, width-capped column of sections: appearance with one
 * checkable row per palette, notifications with a switch and a system-settings button, an optional
 * extra section from the caller, and help. The widgets only show state held elsewhere:
 * SettingsProvider drives the checked palette row, NotificationSettings the switch and its
 * subtitle, and ThemeProvider the icon tints, each through its changed signal. Clicks go the other
 * way, to updateTheme, toggleNotifications or the page stack, and the page redraws only when the
 * matching signal comes back.
 */
#include "settings_screen/views/macos_settings_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "quorvel/toolkit/async.h"
#include "services/notification_service.h"
#include "settings/app_theme_data.h"
#include "settings/icons.h"
#include "settings/settings_provider.h"
#include "settings/theme_provider.h"
#include "settings_screen/notification_settings.h"
#include "settings_screen/views/palette_swatch.h"
#include "support/app_version.h"
#include "support/views/support_screen.h"
#include "ui/page_header.h"
#include "ui/page_host.h"
#include "ui/panel.h"
#include "ui/style.h"
#include "ui/toggle_switch.h"

Q_LOGGING_CATEGORY(lcSettingsScreen, "quorvel.settings_screen")

namespace quorvel {

namespace {

constexpr int rowIconSize = 20;
constexpr int checkSize = 18;
// The subtitle texts of the notifications row; showNotifications picks one, and the switch also
// takes it as its accessible description.
const QString blockedText = QStringLiteral("Blocked in system settings");
const QString allowedText = QStringLiteral("Focus completion and morning summary");
const QString noServiceText = QStringLiteral("No notification service is running");

QLabel *textLabel(const QString &text, TextStyleId style, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    setTextStyle(label, style);
    return label;
}

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    // Section headings are titleMedium raised to semibold by the weight rule, not the sectionTitle
    // text style.
    auto *label = textLabel(text, TextStyleId::titleMedium, parent);
    setTextWeight(label, TextWeight::semibold);
    return label;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    // A plain QFrame that the style sheet's divider rule turns into a one-pixel line.
    setDivider(line);
    return line;
}

QString rowName(const QString &displayName)
{
    // Gives each palette row an object name from its display name, so a name X becomes
    // paletteRowX; two entries with the same display name would share one.
    return QStringLiteral("paletteRow") + displayName;
}

} // namespace

MacosSettingsScreen::MacosSettingsScreen(SettingsPageServices services, PageHost &pages,
                                         const SectionFactory &extraSection, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_pages(pages)
    , m_notifications(new NotificationSettings(*m_services.notifications, this))
{
    setObjectName(QStringLiteral("settingsScreen"));

    auto *header = new PageHeader(QStringLiteral("Settings"), *m_services.theme, this);
    // Back asks the page host to close this screen; the screen does not close itself.
    connect(header, &PageHeader::backRequested, this, [this] { m_pages.closePage(this); });

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("settingsBody"));
    auto *column = new QWidget(body);
    column->setObjectName(QStringLiteral("settingsColumn"));
    column->setMaximumWidth(maxColumnWidth);
    auto *sections = new QVBoxLayout(column);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(24);
    sections->addWidget(buildAppearance(column));
    sections->addWidget(divider(column));
    sections->addWidget(buildNotifications(column));
    sections->addWidget(divider(column));
    // An empty factory adds nothing; a present one adds its section plus a divider, so help always
    // follows a divider.
    if (extraSection) {
        sections->addWidget(extraSection(column));
        sections->addWidget(divider(column));
    }
    sections->addWidget(buildHelp(column));

    // The zero-stretch spacers take only the width the column cannot: it grows up to
    // maxColumnWidth, after which the spare width goes to the spacers on both sides and centres
    // it.
    auto *centre = new QHBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch(0);
    centre->addWidget(column, 1);
    centre->addStretch(0);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(24, 24, 24, 32);
    bodyLayout->addLayout(centre);
    bodyLayout->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the controls; the area follows them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    // Neither the viewport nor the body fills its background, so the fill behind the scroll area
    // shows through.
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(scroll, 1);

    // Paints the initial state before any signal arrives: with NotificationSettings' defaults, not
    // yet determined and enabled, the switch shows on, the subtitle shows allowedText and the
    // system-settings button stays hidden until the first read.
    showTheme();
    showNotifications();
    tint();
    connect(m_services.settings, &SettingsProvider::changed, this, &MacosSettingsScreen::showTheme);
    connect(m_services.theme, &ThemeProvider::changed, this, &MacosSettingsScreen::tint);
    connect(m_notifications, &NotificationSettings::changed, this, &MacosSettingsScreen::showNotifications);

    // Started after the connects, so its changed signal reaches showNotifications even if the read
    // finishes at once.
    toolkit::startDetached(m_notifications->refreshNotifications(), "Reading the notification settings");
}

QWidget *MacosSettingsScreen::buildAppearance(QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("appearanceSection"));
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(sectionTitle(QStringLiteral("Appearance"), section));
    auto *text = textLabel(QStringLiteral("Quorvel follows your system\u2019s light or dark appearance."),
                           TextStyleId::bodyMedium, section);
    text->setObjectName(QStringLiteral("appearanceText"));
    text->setWordWrap(true);
    setTextRole(text, TextRole::secondary);
    layout->addWidget(text);
    layout->addSpacing(8);

    // One row per palette entry; a click goes through chooseTheme, and the check mark moves only
    // when showTheme runs on SettingsProvider's change.
    for (const PaletteEntry &entry : paletteEntries()) {
        auto *row = new PressablePanel(*m_services.theme, {qreal(7), false}, section);
        row->setObjectName(rowName(entry.displayName));
        row->setAccessibleName(entry.displayName);
        row->setCheckable(true);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(10, 8, 10, 8);
        rowLayout->setSpacing(12);
        rowLayout->addWidget(new PaletteSwatch(entry.swatch, *m_services.theme, row));
        rowLayout->addWidget(textLabel(entry.displayName, TextStyleId::bodyMedium, row), 1);
        auto *check = plainLabel(row);
        check->setObjectName(QStringLiteral("check"));
        check->setFixedSize(checkSize, checkSize);
        // Keeping the check's space when hidden stops the name label from shifting as the
        // selection moves.
        QSizePolicy keepRoom = check->sizePolicy();
        keepRoom.setRetainSizeWhenHidden(true);
        check->setSizePolicy(keepRoom);
        // Registered for tint(); the true flag marks it as an accent icon.
        m_icons.push_back({check, "check", checkSize, true});
        rowLayout->addWidget(check);
        // Copied so the click handler keeps its own theme value rather than referring to the
        // loop's entry.
        const AppTheme value = entry.value;
        connect(row, &QAbstractButton::clicked, this, [this, value] { chooseTheme(value); });
        layout->addWidget(row);
        m_paletteRows.push_back({value, row, check});
    }
    return section;
}

QWidget *MacosSettingsScreen::buildNotifications(QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("notificationsSection"));
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(sectionTitle(QStringLiteral("Notifications"), section));

    auto *frame = new Panel(*m_services.theme, {qreal(10), true}, section);
    frame->setObjectName(QStringLiteral("notificationsRow"));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto *bell = plainLabel(frame);
    bell->setFixedSize(rowIconSize, rowIconSize);
    m_icons.push_back({bell, "notifications", rowIconSize, false});
    row->addWidget(bell, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = textLabel(QStringLiteral("Quorvel notifications"), TextStyleId::bodyMedium, frame);
    setTextWeight(title, TextWeight::medium);
    texts->addWidget(title);
    m_subtitle = textLabel(allowedText, TextStyleId::bodySmall, frame);
    m_subtitle->setObjectName(QStringLiteral("notificationsSubtitle"));
    setTextRole(m_subtitle, TextRole::secondary);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_switch = new ToggleSwitch(*m_services.theme, frame);
    m_switch->setObjectName(QStringLiteral("notificationsSwitch"));
    m_switch->setAccessibleName(title->text());
    // The switch only asks; toggleNotifications applies the change and rereads, and
    // showNotifications then sets the switch from the result, so it shows what the service
    // reports, not the click.
    connect(m_switch, &ToggleSwitch::toggleRequested, this, [this](bool on) {
        toolkit::startDetached(m_notifications->toggleNotifications(on), "Changing the notifications switch");
    });
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    layout->addWidget(frame);

    m_openSystemSettings = new QPushButton(QStringLiteral("Open System Settings"), section);
    m_openSystemSettings->setObjectName(QStringLiteral("openSystemSettingsButton"));
    m_openSystemSettings->setAutoDefault(false);
    m_openSystemSettings->setCursor(Qt::PointingHandCursor);
    // Opens the system settings directly, without touching the switch or rereading the
    // notification state.
    connect(m_openSystemSettings, &QPushButton::clicked, this, [this] {
        toolkit::startDetached(m_services.notifications->openSystemSettings(), "Opening the system settings");
    });
    layout->addWidget(m_openSystemSettings, 0, Qt::AlignRight);
    return section;
}

QWidget *MacosSettingsScreen::buildHelp(QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("helpSection"));
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(sectionTitle(QStringLiteral("Help"), section));

    auto *row = new PressablePanel(*m_services.theme, {qreal(7), false}, section);
    row->setObjectName(QStringLiteral("contactSupportRow"));
    row->setAccessibleName(QStringLiteral("Contact support"));
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(10, 8, 10, 8);
    rowLayout->setSpacing(12);
    auto *mail = plainLabel(row);
    mail->setFixedSize(rowIconSize, rowIconSize);
    m_icons.push_back({mail, "mail", rowIconSize, false});
    rowLayout->addWidget(mail);
    rowLayout->addWidget(textLabel(QStringLiteral("Contact support"), TextStyleId::bodyMedium, row), 1);
    auto *chevron = plainLabel(row);
    chevron->setFixedSize(rowIconSize, rowIconSize);
    m_icons.push_back({chevron, "chevron_right", rowIconSize, false});
    rowLayout->addWidget(chevron);
    // The whole row acts as one button that opens the support page.
    connect(row, &QAbstractButton::clicked, this, &MacosSettingsScreen::openSupport);
    layout->addWidget(row);
    return section;
}

void MacosSettingsScreen::chooseTheme(AppTheme theme)
{
    try {
        // Only a PreferencesError is caught here, so it never leaves the click handler; any other
        // exception is not handled in this method.
        m_services.settings->updateTheme(theme);
    } catch (const toolkit::PreferencesError &e) {
        // The choice is kept in memory and shows at the next rebuild; there is nothing more
        // a click can do about a preferences file that cannot be written.
        qCWarning(lcSettingsScreen).noquote() << "Could not store the palette:" << e.what();
    }
}

void MacosSettingsScreen::showTheme()
{
    const AppTheme current = m_services.settings->settings().theme;
    // Checks each row whose theme equals the stored one; if no entry matches, every row shows
    // unchecked.
    for (const PaletteRow &p : m_paletteRows) {
        p.row->showChecked(p.theme == current);
        p.check->setVisible(p.theme == current);
    }
}

void MacosSettingsScreen::showNotifications()
{
    m_switch->showChecked(m_notifications->switchOn());
    const bool blocked = m_notifications->isBlocked();
    // Blocked is tested first, then noService; the two cannot both hold, as noService needs the
    // permission still undetermined.
    m_subtitle->setText(blocked ? blockedText : m_notifications->noService() ? noServiceText : allowedText);
    m_switch->setAccessibleDescription(m_subtitle->text());
    m_openSystemSettings->setVisible(blocked);
}

void MacosSettingsScreen::openSupport()
{
    // Each click builds a new SupportScreen from the shared services and pushes it onto the page
    // stack.
    m_pages.pushPage(new SupportScreen(AppVersion(*m_services.messenger), m_services.urls,
                                       *m_services.settings, *m_services.theme, m_pages));
}

void MacosSettingsScreen::tint()
{
    const ColorScheme &s = m_services.theme->current().scheme;
    // Re-renders every registered icon on each theme change, at the label's own device pixel ratio
    // so it stays sharp on high-density screens; accent icons take accentText, the rest
    // onSurfaceVariant.
    for (const Icon &icon : m_icons)
        icon.label->setPixmap(icons::pixmap(QLatin1String(icon.name),
                                            icon.accent ? s.accentText : s.onSurfaceVariant, icon.size,
                                            icon.label->devicePixelRatioF()));
}

} // namespace quorvel
