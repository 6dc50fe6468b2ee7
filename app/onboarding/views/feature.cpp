/*
 * Builds one welcome tile: a fixed-width icon column beside a stack of wrapped title and
 * description labels. Height-for-width is switched on, so a parent layout can ask how tall the
 * wrapped text needs to be at a given tile width. The icon is stored by name and drawn as a pixmap
 * by tint, at construction and again on each theme change.
 */
#include "onboarding/views/feature.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "settings/icons.h"
#include "settings/theme_provider.h"
#include "ui/style.h"

namespace quorvel {

Feature::Feature(const QString &icon, const QString &title, const QString &description,
                 const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_icon(icon)
    , m_iconLabel(plainLabel(this))
    , m_title(plainLabel(title, this))
    , m_description(plainLabel(description, this))
{
    m_iconLabel->setObjectName(QStringLiteral("featureIcon"));
    m_iconLabel->setFixedWidth(iconColumnWidth);
    m_iconLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Lines the glyph up with the title's first line.
    m_iconLabel->setContentsMargins(0, 1, 0, 0);

    m_title->setObjectName(QStringLiteral("featureTitle"));
    setTextStyle(m_title, TextStyleId::bodyMedium);
    setTextWeight(m_title, TextWeight::semibold);
    m_title->setWordWrap(true);

    m_description->setObjectName(QStringLiteral("featureDescription"));
    setTextStyle(m_description, TextStyleId::bodySmall);
    setTextRole(m_description, TextRole::secondary);
    m_description->setWordWrap(true);

    auto *text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(3);
    text->addWidget(m_title);
    text->addWidget(m_description);
    // The stretch keeps the title and description at the top when the tile is taller than they
    // are, e.g. beside a taller tile in the same row.
    text->addStretch();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_iconLabel);
    row->addLayout(text, 1);

    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    tint();
    connect(&m_theme, &ThemeProvider::changed, this, &Feature::tint);
}

QString Feature::title() const
{
    return m_title->text();
}

QString Feature::description() const
{
    return m_description->text();
}

void Feature::tint()
{
    // Tinted with the theme's onSurfaceVariant colour and rendered at the widget's device pixel
    // ratio, so the glyph is sharp on high-DPI screens.
    m_iconLabel->setPixmap(
        icons::pixmap(m_icon, m_theme.current().scheme.onSurfaceVariant, iconSize, devicePixelRatioF()));
}

} // namespace quorvel
