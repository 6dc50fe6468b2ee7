/*
 * Keeps the left area's width in step with the workspace's showSidebar flag, creating a
 * DateSidebar when it is shown and deleting it once a hide has finished. follow() runs once at
 * construction without animation and again, animated, on each showSidebarChanged; it resizes the
 * area with a QVariantAnimation from its current width to fullWidth or 0, and a settle step fixes
 * the final width and, on a hide, deletes the sidebar. While the width moves, place() keeps the
 * sidebar at its own width anchored at the left, so it is clipped rather than squeezed, and
 * paintEvent draws a one-pixel divider at whichever right edge applies.
 */
#include "workspace/views/sidebar_area.h"

#include <QApplication>
#include <QPainter>
#include <QVariantAnimation>

#include "settings/theme_provider.h"
#include "ui/motion.h"
#include "workspace/views/date_sidebar.h"
#include "workspace/workspace_state.h"

namespace quorvel {

SidebarArea::SidebarArea(WorkspaceState &state, const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("sidebarArea"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(&state, &WorkspaceState::showSidebarChanged, this, [this] { follow(true); });
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
    // The first layout is applied at once, so the window opens already at its final width.
    follow(false);
}

void SidebarArea::follow(bool animate)
{
    const bool shown = m_state.showSidebar();
    if (shown && m_hiding) {
        // Shown again while still closing: what was closing is discarded all the same.
        delete m_sidebar;
    }
    m_hiding = !shown;
    // m_sidebar is a QPointer, so the delete above leaves it null and a reshow during a close
    // builds a fresh sidebar instead of reusing the closing one.
    if (shown && !m_sidebar) {
        m_sidebar = new DateSidebar(m_state, m_theme, this);
        place();
        m_sidebar->show();
        Q_EMIT sidebarCreated(m_sidebar);
    }
    // Focus moves to the parent before the sidebar goes, so it is not left inside a widget that
    // settle is about to delete.
    if (!shown && m_sidebar && m_sidebar->isAncestorOf(QApplication::focusWidget()))
        parentWidget()->setFocus(Qt::OtherFocusReason);

    // The running resize, started with DeleteWhenStopped, is stopped and thereby freed; the new
    // one starts from whatever width was reached.
    if (m_resize)
        m_resize->stop();
    const int target = shown ? fullWidth : 0;
    const int duration = animate ? Motion::duration(animationMs) : 0;
    // shown and target are captured by value, so the end of an animation applies the state asked
    // for when that animation began.
    const auto settle = [this, shown, target] {
        setFixedWidth(target);
        if (!shown) {
            m_hiding = false;
            delete m_sidebar;
        }
    };
    if (duration == 0) {
        settle();
        return;
    }
    m_resize = new QVariantAnimation(this);
    // Starting from the current width lets a reversal continue smoothly: a close stopped at 100 px
    // reopens as 100 to fullWidth.
    m_resize->setStartValue(width());
    m_resize->setEndValue(target);
    m_resize->setDuration(duration);
    m_resize->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_resize, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setFixedWidth(value.toInt()); });
    connect(m_resize, &QVariantAnimation::finished, this, settle);
    m_resize->start(QAbstractAnimation::DeleteWhenStopped);
}

void SidebarArea::place()
{
    // The sidebar keeps its width while the area grows or shrinks around it.
    if (m_sidebar)
        m_sidebar->setGeometry(0, 0, DateSidebar::sidebarWidth, height());
}

// Each resize re-places the sidebar so its height follows the area's.
void SidebarArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

// At full width the line sits at x = DateSidebar::sidebarWidth; while narrower it follows the
// moving edge at width() - 1; at width 0 nothing is painted.
void SidebarArea::paintEvent(QPaintEvent *)
{
    // The divider at the sidebar's right edge.
    if (width() >= fullWidth)
        QPainter(this).fillRect(QRect(DateSidebar::sidebarWidth, 0, 1, height()),
                                m_theme.current().scheme.divider);
    else if (width() > 0)
        QPainter(this).fillRect(QRect(width() - 1, 0, 1, height()), m_theme.current().scheme.divider);
}

} // namespace quorvel
