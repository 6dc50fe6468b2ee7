/*
 * Builds the support page: a header whose back arrow asks the PageHost to close this page, and a
 * scrolling, width-capped column with a pressable contact panel and an app-info panel showing the
 * version. Labels made through scaledLabel are recorded in m_scaled and resized by rescale
 * whenever the settings change. Icon labels in m_icons are redrawn by tint whenever the theme
 * changes. The version starts as the loading text and loadVersion replaces it once the host
 * answers. Pressing the contact panel runs sendEmail, which falls back to the address dialog when
 * no mail program opens.
 */
#include "support/views/support_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

#include "quorvel/toolkit/async.h"
#include "settings/icons.h"
#include "settings/settings_provider.h"
#include "settings/theme_provider.h"
#include "support/support_mail.h"
#include "support/views/support_address_dialog.h"
#include "ui/await_dialog.h"
#include "ui/page_header.h"
#include "ui/page_host.h"
#include "ui/panel.h"
#include "ui/style.h"

namespace quorvel {

namespace {
constexpr int titleSize = 18;
constexpr int headingSize = 16;
constexpr int bodySize = 14;
constexpr int iconSize = 20;
constexpr int panelPadding = 18;
constexpr qreal panelRadius = 12;
} // namespace

SupportScreen::SupportScreen(AppVersion version, std::shared_ptr<toolkit::UrlOpener> urls,
                             const SettingsProvider &settings, const ThemeProvider &theme, PageHost &pages,
                             QWidget *parent)
    : QWidget(parent)
    , m_version(std::move(version))
    , m_urls(std::move(urls))
    , m_settings(settings)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("supportScreen"));

    auto *header = new PageHeader(QStringLiteral("Support"), m_theme, this);
    // Registered by hand because the header made this label rather than scaledLabel, so the title
    // still follows the text-size setting.
    m_scaled.emplace_back(header->title(), titleSize);
    // The PageHost is captured by reference, relying on the constructor's rule that it outlives
    // the page.
    connect(header, &PageHeader::backRequested, this, [this, &pages] { pages.closePage(this); });

    // Made without a parent; setWidget on the scroll area below takes ownership of it.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("supportBody"));
    auto *column = new QWidget(body);
    // Caps the panels' width; on a wider window the stretches added around the column below keep
    // it centred.
    column->setMaximumWidth(maxColumnWidth);
    auto *panels = new QVBoxLayout(column);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(16);

    // Contact: the whole panel composes the e-mail.
    auto *contact = new PressablePanel(m_theme, {panelRadius, true}, column);
    contact->setObjectName(QStringLiteral("contactPanel"));
    contact->setAccessibleName(QStringLiteral("Contact Support"));
    auto *contactLayout = new QVBoxLayout(contact);
    contactLayout->setContentsMargins(panelPadding, panelPadding, panelPadding, panelPadding);
    contactLayout->setSpacing(8);
    auto *contactHeading = new QHBoxLayout;
    contactHeading->setSpacing(10);
    auto *mailIcon = plainLabel(contact);
    mailIcon->setObjectName(QStringLiteral("contactIcon"));
    // Recorded without a pixmap; tint, called at the end of the constructor, draws it in the
    // accent colour.
    m_icons.emplace_back(mailIcon, QStringLiteral("email"));
    contactHeading->addWidget(mailIcon);
    auto *contactTitle = scaledLabel(QStringLiteral("Contact Support"), headingSize, contact);
    contactTitle->setObjectName(QStringLiteral("contactTitle"));
    setTextWeight(contactTitle, TextWeight::semibold);
    setTextRole(contactTitle, TextRole::accent);
    contactHeading->addWidget(contactTitle, 1);
    contactLayout->addLayout(contactHeading);
    auto *contactText =
        scaledLabel(QStringLiteral("Having issues or questions? Send us an email and we'll help you out."),
                    bodySize, contact);
    contactText->setObjectName(QStringLiteral("contactText"));
    contactText->setWordWrap(true);
    setTextRole(contactText, TextRole::soft);
    contactLayout->addWidget(contactText);
    // Repeats the body text as the description, so assistive tools read it along with the panel's
    // name.
    contact->setAccessibleDescription(contactText->text());
    connect(contact, &QAbstractButton::clicked, this,
            [this] { toolkit::startDetached(sendEmail(), "Sending the support e-mail"); });
    panels->addWidget(contact);

    // App info, not pressable.
    auto *info = new Panel(m_theme, {panelRadius, true}, column);
    info->setObjectName(QStringLiteral("appInfoPanel"));
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(panelPadding, panelPadding, panelPadding, panelPadding);
    infoLayout->setSpacing(12);
    auto *infoHeading = new QHBoxLayout;
    infoHeading->setSpacing(10);
    auto *infoIcon = plainLabel(info);
    infoIcon->setObjectName(QStringLiteral("appInfoIcon"));
    m_icons.emplace_back(infoIcon, QStringLiteral("info_outline"));
    infoHeading->addWidget(infoIcon);
    auto *infoTitle = scaledLabel(QStringLiteral("App Info"), headingSize, info);
    infoTitle->setObjectName(QStringLiteral("appInfoTitle"));
    setTextWeight(infoTitle, TextWeight::semibold);
    setTextRole(infoTitle, TextRole::accent);
    infoHeading->addWidget(infoTitle, 1);
    infoLayout->addLayout(infoHeading);
    // m_versionText still holds the loading text here, so the row shows it until loadVersion
    // answers.
    infoLayout->addWidget(buildInfoRow(m_versionText, info));
    panels->addWidget(info);

    auto *centre = new QHBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch(0);
    centre->addWidget(column, 1);
    centre->addStretch(0);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(24, 24, 24, 24);
    bodyLayout->addLayout(centre);
    bodyLayout->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("supportScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the controls; the area follows them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    // Neither the viewport nor the body fills its background, so the page's own background shows
    // through the scroll area.
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(scroll, 1);

    // Applied once for the labels just built, then again on each settings or theme change through
    // the connections below.
    rescale();
    tint();
    connect(&m_settings, &SettingsProvider::changed, this, &SupportScreen::rescale);
    connect(&m_theme, &ThemeProvider::changed, this, &SupportScreen::tint);

    // Started last, once m_versionValue exists, because loadVersion writes to that label when the
    // host answers.
    toolkit::startDetached(loadVersion(), "Reading the app version");
}

QLabel *SupportScreen::scaledLabel(const QString &text, int baseSize, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    m_scaled.emplace_back(label, baseSize);
    return label;
}

QWidget *SupportScreen::buildInfoRow(const QString &value, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("versionRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = scaledLabel(QStringLiteral("Version"), bodySize, row);
    label->setObjectName(QStringLiteral("versionLabel"));
    setTextRole(label, TextRole::faint);
    layout->addWidget(label);
    layout->addStretch(1);
    m_versionValue = scaledLabel(value, bodySize, row);
    m_versionValue->setObjectName(QStringLiteral("versionValue"));
    // Mouse-selectable so the version can be copied; unlike the dialog's address it takes no
    // keyboard focus.
    m_versionValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextWeight(m_versionValue, TextWeight::medium);
    layout->addWidget(m_versionValue);
    return row;
}

QCoro::Task<> SupportScreen::loadVersion()
{
    QPointer<SupportScreen> self(this);
    // The local copy keeps the channel in this coroutine's frame, independent of the page while
    // the host is asked.
    const AppVersion version = m_version;
    // Any failure other than an error answer leaves this task here, and the loading text stays
    // shown.
    const QString text = co_await version.getVersionInfo();
    // The page may have closed while the host answered.
    if (!self)
        co_return;
    // Members are touched only after the guard has confirmed the page still exists.
    m_versionText = text;
    m_versionValue->setText(text);
}

QCoro::Task<> SupportScreen::sendEmail()
{
    QPointer<SupportScreen> self(this);
    bool launched = true;
    try {
        // Only MailLaunchError is caught; a version failure still propagates out of the task.
        co_await sendSupportEmail(m_version, m_urls, supportAddress(), platformName());
    } catch (const MailLaunchError &) {
        launched = false;
    }
    // Without a mail program the person still needs the address, and a way to take it.
    if (launched || !self)
        co_return;
    // Parented to the page, so closing the page destroys the dialog and the wait ends as Rejected.
    co_await awaitDialog(new SupportAddressDialog(supportAddress(), this));
}

void SupportScreen::rescale()
{
    // Recomputed from the base sizes each time, so factors never compound: base 18 at 1.2 gives
    // 21.6, rounded to 22.
    const double factor = textScaleFactor(m_settings.settings().fontSize);
    for (const auto &[label, size] : m_scaled)
        setTextSize(label, int(std::lround(size * factor)));
}

void SupportScreen::tint()
{
    const QColor accent = m_theme.current().scheme.accentText;
    for (const auto &[label, icon] : m_icons) {
        // Redrawn in the current accent colour on each theme change, with the label's device pixel
        // ratio passed along with the 20-pixel size.
        label->setPixmap(icons::pixmap(icon, accent, iconSize, label->devicePixelRatioF()));
        // Fixed to the icon size so the heading rows keep their geometry whenever the pixmap is
        // replaced.
        label->setFixedSize(iconSize, iconSize);
    }
}

} // namespace quorvel
