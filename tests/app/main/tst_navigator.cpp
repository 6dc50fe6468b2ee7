#include <QPointer>
#include <QTest>
#include <QWidget>

#include "main/navigator.h"

using namespace quorvel;

// The page stack: what closing a page takes with it, and what it must leave alone.
class TestNavigator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closePageTakesThePagesAboveIt_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("closed");
        QTest::addColumn<int>("depthAfter");
        // Index 0 is the root screen, which a page close never removes.
        QTest::newRow("top page") << 3 << 2 << 2;
        QTest::newRow("middle page and the one above") << 3 << 1 << 1;
        QTest::newRow("root screen stays") << 3 << 0 << 3;
        QTest::newRow("not on the stack") << 3 << -1 << 3;
    }
    void closePageTakesThePagesAboveIt()
    {
        QFETCH(int, pages);
        QFETCH(int, closed);
        QFETCH(int, depthAfter);
        Navigator navigator;
        PageHost &host = navigator;
        QList<QPointer<QWidget>> pushed;
        for (int i = 0; i < pages; ++i) {
            pushed.append(new QWidget);
            host.pushPage(pushed.last());
        }
        QWidget stranger;
        host.closePage(closed < 0 ? &stranger : pushed.at(closed).data());
        QCOMPARE(navigator.depth(), depthAfter);
        QCOMPARE(navigator.top(), pushed.at(depthAfter - 1).data());
        // Closed pages are deleted once control returns to the event loop.
        for (int i = depthAfter; i < pages; ++i)
            QTRY_VERIFY(pushed.at(i).isNull());
        for (int i = 0; i < depthAfter; ++i)
            QVERIFY(!pushed.at(i).isNull());
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
