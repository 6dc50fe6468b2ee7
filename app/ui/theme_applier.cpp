/*
 * Keeps the root widget's style sheet and palette in line with the current theme. apply sets the
 * generated style sheet, polishes the root, then sets the palette. The event filter restores the
 * theme palette whenever polishing or a parent change replaces it. On a theme change, if motion is
 * on and the root is shown with a non-empty size, a picture of the old look is grabbed before
 * apply. It is then laid over the new look as a label that fades out and deletes itself.
 */
#include "ui/theme_applier.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

#include "settings/theme_provider.h"
#include "settings/theme_style.h"
#include "ui/combo_arrow.h"
#include "ui/motion.h"
#include "ui/style.h"

namespace quorvel {

ThemeApplier::ThemeApplier(const ThemeProvider &theme, QWidget &root, QObject *parent)
    : QObject(parent)
    , m_theme(theme)
    , m_root(root)
{
    m_root.setAutoFillBackground(true);
    m_root.installEventFilter(this);
    apply();
    connect(&theme, &ThemeProvider::changed, this, [this] {
        // The grab has to happen before apply, or the picture would already show the new theme.
        if (Motion::enabled() && m_root.isVisible() && !m_root.size().isEmpty())
            crossFadeFrom(m_root.grab());
        apply();
    });
}

void ThemeApplier::apply()
{
    const AppThemeData &theme = m_theme.current();
    m_root.setStyleSheet(themeStyleSheet(theme) + comboArrowStyleSheet(theme));
    m_root.ensurePolished();
    // Set after ensurePolished, because polishing by the style sheet would otherwise replace the
    // palette again.
    m_root.setPalette(themePalette(theme));
}

bool ThemeApplier::eventFilter(QObject *watched, QEvent *event)
{
    // Polishing by a style sheet (again after a new parent) brings back the palette the
    // root had before: put the theme's back.
    if (watched == &m_root && (event->type() == QEvent::Polish || event->type() == QEvent::ParentChange)) {
        const QPalette palette = themePalette(m_theme.current());
        if (m_root.palette() != palette)
            m_root.setPalette(palette);
    }
    return QObject::eventFilter(watched, event);
}

void ThemeApplier::crossFadeFrom(const QPixmap &oldLook)
{
    // A theme change during a fade ends the running fade at once. Its overlay is deleted here, and
    // a fresh overlay shows the root as it looks now.
    if (m_fade)
        m_fade->stop();
    delete m_overlay;

    // A picture of the old look over the new one, fading out.
    m_overlay = plainLabel(&m_root);
    m_overlay->setObjectName(QStringLiteral("themeCrossFade"));
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlay->setPixmap(oldLook);
    m_overlay->setGeometry(m_root.rect());
    auto *opacity = new QGraphicsOpacityEffect(m_overlay);
    m_overlay->setGraphicsEffect(opacity);
    m_overlay->show();
    m_overlay->raise();

    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    m_fade->setDuration(crossFadeDuration);
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_fade, &QVariantAnimation::valueChanged, opacity,
            [opacity](const QVariant &value) { opacity->setOpacity(value.toDouble()); });
    // Captured as a guarded pointer, so the finished handler does nothing once a newer change has
    // already deleted this overlay.
    QPointer<QLabel> overlay = m_overlay;
    connect(m_fade, &QVariantAnimation::finished, this, [overlay] {
        if (overlay)
            overlay->deleteLater();
    });
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace quorvel
