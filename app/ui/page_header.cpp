/*
 * Builds the header of a full page: a fixed 32 px back button styled as a text button, whose click
 * is passed straight on as backRequested, and a semibold title label with its own pixel size,
 * above a divider line. Neither the layout nor the divider has margins or spacing. The arrow's
 * icon is rendered in a colour taken from the theme, so tint runs once at construction and again
 * at each theme change.
 */
#include "ui/page_header.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/icons.h"
#include "settings/theme_provider.h"
#include "ui/style.h"

namespace quorvel {

namespace {
constexpr int iconSize = 20;
constexpr int titleSize = 18;
} // namespace

PageHeader::PageHeader(const QString &title, const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_back(new QPushButton(this))
    , m_title(plainLabel(title, this))
{
    setObjectName(QStringLiteral("pageHeader"));
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setIconSize(QSize(iconSize, iconSize));
    m_back->setFixedSize(32, 32);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAutoDefault(false);
    setButtonStyle(m_back, ButtonStyle::text);
    connect(m_back, &QPushButton::clicked, this, &PageHeader::backRequested);

    m_title->setObjectName(QStringLiteral("pageTitle"));
    // The title gets a pixel size of its own and no text style, so the style sheet does not
    // override this size. Its weight is a separate property and does not conflict with it.
    setTextSize(m_title, titleSize);
    setTextWeight(m_title, TextWeight::semibold);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 10, 16, 10);
    bar->setSpacing(8);
    bar->addWidget(m_back);
    bar->addWidget(m_title, 1);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("pageHeaderDivider"));
    setDivider(line);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(line);

    // Tinted here so the arrow is drawn before any theme change. The connection below then redraws
    // the icon in the new onSurface colour each time the theme changes.
    tint();
    connect(&m_theme, &ThemeProvider::changed, this, &PageHeader::tint);
}

void PageHeader::tint()
{
    m_back->setIcon(icons::icon(QStringLiteral("arrow_back"), m_theme.current().scheme.onSurface, iconSize));
}

} // namespace quorvel
