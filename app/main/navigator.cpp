#include "main/navigator.h"

#include <QStackedLayout>

namespace quorvel {

Navigator::Navigator(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("navigator"));
    m_stack->setContentsMargins(0, 0, 0, 0);
}

void Navigator::push(QWidget *page)
{
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    page->setFocus();
    Q_EMIT topChanged(page);
}

void Navigator::pop()
{
    if (m_stack->count() <= 1)
        return;
    QWidget *page = m_stack->widget(m_stack->count() - 1);
    m_stack->removeWidget(page);
    page->deleteLater();
    m_stack->setCurrentIndex(m_stack->count() - 1);
    Q_EMIT topChanged(top());
}

void Navigator::closePage(QWidget *page)
{
    const int at = page ? m_stack->indexOf(page) : -1;
    if (at <= 0)
        return;
    while (m_stack->count() > at)
        pop();
}

void Navigator::replaceTop(QWidget *page)
{
    QWidget *old = top();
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

} // namespace quorvel
