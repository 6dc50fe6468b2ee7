#pragma once

// Walks the Tab chain the way a keyboard user does, for tests that every control of a view
// is reachable and named.

#include <QAccessible>
#include <QApplication>
#include <QList>
#include <QTest>
#include <QWidget>

namespace quorvel::testing {

struct TabStop {
    QString objectName;
    // What assistive tools read: the explicit accessible name, else the text or label.
    QString accessibleName;
};

// The controls Tab reaches from the focus widget, in order, until it comes back round.
inline QList<TabStop> tabCycle()
{
    QList<TabStop> reached;
    QWidget *start = QApplication::focusWidget();
    QWidget *at = start;
    for (int i = 0; i < 80 && at; ++i) {
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (at == start)
            break;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(at);
        reached.append({at->objectName(), accessible ? accessible->text(QAccessible::Name) : QString()});
    }
    return reached;
}

} // namespace quorvel::testing
