#include "ui/scroll_area_accessible.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>

namespace quorvel {

namespace {

class ScrollAreaAccessible final : public QAccessibleWidget {
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea *area)
        : QAccessibleWidget(area, QAccessible::Client)
    {
    }

    bool isValid() const override { return QAccessibleWidget::isValid() && area()->viewport(); }

    int childCount() const override { return int(parts().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList shown = parts();
        if (index < 0 || index >= shown.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(shown.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(parts().indexOf(static_cast<QWidget *>(child->object())));
    }

private:
    QAbstractScrollArea *area() const { return static_cast<QAbstractScrollArea *>(widget()); }

    // What a reader sees, as Qt shows it: the viewport, then each scroll bar's frame and the
    // corner while they are visible.
    QWidgetList parts() const
    {
        QWidgetList shown;
        QAbstractScrollArea *a = area();
        if (QWidget *viewport = a->viewport())
            shown.append(viewport);
        for (QScrollBar *bar : {a->horizontalScrollBar(), a->verticalScrollBar()}) {
            if (bar && bar->isVisible() && bar->parentWidget())
                shown.append(bar->parentWidget());
        }
        if (QWidget *corner = a->cornerWidget(); corner && corner->isVisible())
            shown.append(corner);
        return shown;
    }
};

QAccessibleInterface *scrollAreaFactory(const QString &className, QObject *object)
{
    // Asked class by class from the most derived up: a text edit or an item view has met
    // Qt's own interface for it before its chain reaches these names.
    if (className != QLatin1String("QScrollArea") && className != QLatin1String("QAbstractScrollArea"))
        return nullptr;
    auto *area = qobject_cast<QAbstractScrollArea *>(object);
    return area ? new ScrollAreaAccessible(area) : nullptr;
}

} // namespace

void installScrollAreaAccessible()
{
    QAccessible::installFactory(scrollAreaFactory);
}

} // namespace quorvel
