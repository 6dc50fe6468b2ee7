/*
 * Floats message bars in a scrollable, translucent column centred near the bottom of its host
 * widget. Each added bar is capped in width, laid out and shown, and then the stack is placed
 * again. When a bar reports closed, it leaves the layout and the stack is placed again once events
 * settle, hiding itself when no bar is left. An event filter on the host places the stack again on
 * resize.
 */
#include "ui/message_bar_stack.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvel {

MessageBarStack::MessageBarStack(const ThemeProvider &theme, QWidget &host)
    : QWidget(&host)
    , m_theme(theme)
    , m_host(host)
    , m_scroll(new QScrollArea(this))
    , m_content(new QWidget)
    , m_layout(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("messageBars"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Room around each bar for its shadow.
    m_layout->setContentsMargins(10, 4, 10, 10);
    m_layout->setSpacing(8);
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_content);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    host.installEventFilter(this);
    hide();
}

MessageBar *MessageBarStack::showMessage(const QString &text, const QString &actionLabel,
                                         std::function<void()> onAction)
{
    return add(new MessageBar(MessageBar::Kind::info, text, actionLabel, std::move(onAction), m_theme));
}

MessageBar *MessageBarStack::showError(const QString &text)
{
    // An error bar already held is reused: its text is replaced instead of stacking a second error
    // bar.
    if (m_error) {
        m_error->setText(text);
        place();
        return m_error;
    }
    m_error = add(new MessageBar(MessageBar::Kind::error, text, QString(), {}, m_theme));
    return m_error;
}

MessageBar *MessageBarStack::add(MessageBar *bar)
{
    bar->setMaximumWidth(maxBarWidth);
    m_layout->addWidget(bar, 0, Qt::AlignHCenter);
    connect(bar, &MessageBar::closed, this, [this, bar] {
        m_layout->removeWidget(bar);
        // After the layout has let go of it, so the stack shrinks to what is left.
        QTimer::singleShot(0, this, &MessageBarStack::place);
    });
    bar->show();
    place();
    // The newest bar is the one to see when they no longer fit.
    QTimer::singleShot(0, this, [this] {
        // Deferred so the layout has grown the scroll range before jumping to its end.
        m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
    });
    return bar;
}

QList<MessageBar *> MessageBarStack::bars() const
{
    QList<MessageBar *> shown;
    for (int i = 0; i < m_layout->count(); ++i) {
        auto *bar = qobject_cast<MessageBar *>(m_layout->itemAt(i)->widget());
        // Hidden bars are left out; close() hides a bar before emitting closed, so a closing bar
        // no longer counts.
        if (bar && !bar->isHidden())
            shown.append(bar);
    }
    return shown;
}

void MessageBarStack::place()
{
    if (bars().isEmpty()) {
        hide();
        return;
    }
    m_content->adjustSize();
    // The extra 20 is the layout's two 10-pixel side margins around a full-width bar.
    const int width = std::min(maxBarWidth + 20, m_host.width());
    const int wanted = m_content->sizeHint().height();
    // At most half the host: a long stack scrolls rather than covering the screen.
    const int height = std::min(wanted, std::max(m_host.height() / 2, 60));
    // Adding 10 cancels the layout's bottom margin, so the lowest bar's edge sits bottomMargin
    // above the host's bottom.
    setGeometry((m_host.width() - width) / 2, m_host.height() - height - bottomMargin + 10, width, height);
    show();
    raise();
}

bool MessageBarStack::eventFilter(QObject *watched, QEvent *event)
{
    // Only while visible, since the next add places a hidden stack anyway; the event is passed on,
    // not consumed.
    if (watched == &m_host && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel
