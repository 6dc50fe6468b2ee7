#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <QWidget>

namespace quorvel::testing {

// What a screen reader does to a control: it runs the control's first accessible action
// ("Toggle" for a checkable button, which flips it without a click; "Press" otherwise, a
// click after a short delay). Returns whether there was an action to run.
inline bool screenReaderActivates(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QAccessibleActionInterface *actions = accessible ? accessible->actionInterface() : nullptr;
    if (!actions || actions->actionNames().isEmpty())
        return false;
    actions->doAction(actions->actionNames().first());
    return true;
}

} // namespace quorvel::testing
