#include "ui/after_first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace quorvel {

namespace {

// Lives as the widget's child, so it goes with it.
class FirstPaintWatcher final : public QObject {
public:
    FirstPaintWatcher(QWidget *widget, std::function<void()> action)
        : QObject(widget)
        , m_widget(widget)
        , m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint && m_action) {
            m_widget->removeEventFilter(this);
            // Queued: the frame this paint belongs to is finished and shown by then.
            QTimer::singleShot(0, m_widget, std::move(m_action));
            m_action = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_action;
};

} // namespace

void runAfterFirstPaint(QWidget *widget, std::function<void()> action)
{
    new FirstPaintWatcher(widget, std::move(action));
}

} // namespace quorvel
