/*
 * Keeps the pages in a QStackedLayout and animates changes by moving one widget by hand over the
 * others. push adds a page and, unless it is the first, slides it from offset 1 to 0 before making
 * it current. pop takes the top page out of the layout at once, makes the one beneath current, and
 * slides the removed page out before deleting it. At most one slide runs at a time: each push,
 * pop, closePage and replaceTop first calls finishSlide, which stops any running animation and
 * runs its pending completion. m_moving, m_offset and m_slideDone hold the state of the running
 * slide.
 */
#include "main/navigator.h"

#include <QKeySequence>
#include <QShortcut>
#include <QStackedLayout>
#include <QVariantAnimation>

#include <utility>

#include "ui/motion.h"
#include "ui/style.h"

namespace quorvel {

Navigator::Navigator(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("navigator"));
    m_stack->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator()
{
    // The slide's end would touch pages that are going away with us.
    m_slideDone = nullptr;
    if (m_slide) {
        m_slide->disconnect(this);
        delete m_slide;
    }
}

void Navigator::push(QWidget *page)
{
    finishSlide();
    QWidget *beneath = top();
    // Opaque, so that sliding over another page hides it.
    setSurfaceRole(page, SurfaceRole::surface);
    m_stack->addWidget(page);
    // The first page is shown without a slide and gets no back keys, so those keys never close the
    // root page.
    if (!beneath) {
        m_stack->setCurrentWidget(page);
        page->setFocus();
        Q_EMIT topChanged(page);
        return;
    }
    addBackKeys(page);
    // The page beneath stays current, and shown, until the new one covers it.
    page->setGeometry(rect());
    page->show();
    page->raise();
    page->setFocus();
    const QPointer<QWidget> pushed(page);
    // The pushed page may be closed or deleted before the slide ends, so the completion makes it
    // current only if it is still alive and in the stack.
    slide(page, 1, 0, [this, pushed] {
        if (pushed && m_stack->indexOf(pushed) >= 0)
            m_stack->setCurrentWidget(pushed);
    });
    Q_EMIT topChanged(page);
}

void Navigator::pop()
{
    // The root page is never popped.
    if (m_stack->count() <= 1)
        return;
    finishSlide();
    QWidget *page = m_stack->widget(m_stack->count() - 1);
    // Leaves the layout at once, so top() and depth() already show the pop while the page slides
    // out.
    m_stack->removeWidget(page);
    QWidget *beneath = top();
    m_stack->setCurrentWidget(beneath);
    beneath->setFocus();
    // Out of the stack, the leaving page keeps showing over the one beneath while it slides.
    page->setGeometry(rect());
    // The leaving page lets clicks through to the page beneath, which is already current and has
    // focus.
    page->setAttribute(Qt::WA_TransparentForMouseEvents);
    page->show();
    page->raise();
    const QPointer<QWidget> leaving(page);
    slide(page, 0, 1, [leaving] {
        if (!leaving)
            return;
        leaving->hide();
        // deleteLater, because the completion may run from inside the animation's finished signal.
        leaving->deleteLater();
    });
    Q_EMIT topChanged(beneath);
}

void Navigator::closePage(QWidget *page)
{
    const int at = page ? m_stack->indexOf(page) : -1;
    // -1 means the page is not in the stack and 0 means it is the root; neither can be closed. For
    // example, with pages A, B, C, D, closePage(B) gives 1: C and D are removed without a slide,
    // then pop slides B out.
    if (at <= 0)
        return;
    finishSlide();
    // Pages between go at once; only the top one is seen leaving.
    while (m_stack->count() > at + 1) {
        QWidget *above = m_stack->widget(at + 1);
        m_stack->removeWidget(above);
        above->hide();
        above->deleteLater();
    }
    pop();
}

void Navigator::replaceTop(QWidget *page)
{
    // No slide here, and no back keys are added to the new page.
    finishSlide();
    QWidget *old = top();
    setSurfaceRole(page, SurfaceRole::surface);
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    if (old) {
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    Q_EMIT topChanged(page);
}

QWidget *Navigator::top() const
{
    return m_stack->count() ? m_stack->widget(m_stack->count() - 1) : nullptr;
}

int Navigator::depth() const
{
    return m_stack->count();
}

bool Navigator::isSliding() const
{
    return m_slide != nullptr;
}

void Navigator::addBackKeys(QWidget *page)
{
    // On the page, not here: they act only while focus is inside it, so the screen at the
    // root keeps these keys for itself, and a covered page never answers them.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
        auto *shortcut = new QShortcut(keys, page);
        // Makes the shortcut fire only while focus is in the page or one of its children.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        const QPointer<QWidget> guarded(page);
        connect(shortcut, &QShortcut::activated, this, [this, guarded] {
            if (guarded)
                closePage(guarded);
        });
    }
}

void Navigator::slide(QWidget *moving, qreal from, qreal to, std::function<void()> done)
{
    const int duration = Motion::duration(slideDuration);
    // When Motion::duration yields no time, or the navigator is hidden or has no width, the
    // completion runs at once and the page snaps to full size.
    if (duration <= 0 || !isVisible() || width() <= 0) {
        done();
        if (moving && m_stack->indexOf(moving) >= 0)
            moving->setGeometry(rect());
        return;
    }
    m_moving = moving;
    m_offset = from;
    m_slideDone = std::move(done);
    placeMoving();
    m_slide = new QVariantAnimation(this);
    m_slide->setStartValue(from);
    m_slide->setEndValue(to);
    m_slide->setDuration(duration);
    // A push (from 1 to 0) eases out and a pop (from 0 to 1) eases in.
    m_slide->setEasingCurve(to < from ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = value.toReal();
        placeMoving();
    });
    connect(m_slide, &QVariantAnimation::finished, this, &Navigator::finishSlide);
    // DeleteWhenStopped deletes the animation when it stops; the m_slide QPointer then reads null,
    // which isSliding relies on.
    m_slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void Navigator::finishSlide()
{
    if (!m_slideDone)
        return;
    // Both are taken out before done runs, so a nested call finds nothing pending.
    const std::function<void()> done = std::exchange(m_slideDone, nullptr);
    const QPointer<QWidget> moving = std::exchange(m_moving, nullptr);
    // Called early by a new operation, the animation is disconnected before it is stopped, so it
    // cannot call back into finishSlide.
    if (QVariantAnimation *running = m_slide.data()) {
        m_slide = nullptr;
        running->disconnect(this);
        running->stop();
    }
    done();
    // Only a page still in the stack, that is a pushed one, snaps to full size; a popped page was
    // already removed from the stack.
    if (moving && m_stack->indexOf(moving) >= 0)
        moving->setGeometry(rect());
}

void Navigator::placeMoving()
{
    // The offset is a fraction of the width; for example, 0.5 on a 400 px navigator puts the page
    // at x = 200.
    if (m_moving)
        m_moving->setGeometry(QRect(QPoint(qRound(m_offset * width()), 0), size()));
}

void Navigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps a sliding page at its offset when the window resizes during the slide.
    placeMoving();
}

} // namespace quorvel
