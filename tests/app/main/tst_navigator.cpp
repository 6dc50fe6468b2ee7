#include <QPointer>
#include <QTest>
#include <QWidget>

#include "main/navigator.h"
#include "ui/motion.h"

using namespace quorvel;

namespace {

// A page with something to focus, as real pages have.
QWidget *page(const QString &name)
{
    auto *widget = new QWidget;
    widget->setObjectName(name);
    widget->setFocusPolicy(Qt::StrongFocus);
    return widget;
}

// A shown navigator with a root screen and `pages` pages pushed over it.
struct Stack {
    explicit Stack(int pages)
    {
        navigator.resize(400, 300);
        navigator.show();
        navigator.activateWindow();
        for (int i = 0; i <= pages; ++i) {
            pushed.append(page(QStringLiteral("page%1").arg(i)));
            navigator.push(pushed.last());
        }
    }
    Navigator navigator;
    QList<QPointer<QWidget>> pushed;
};

} // namespace

// The page stack: what closing a page takes with it, what it must leave alone, the slide
// and the back keys.
class TestNavigator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Motion::reset(); }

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

    // Pushed, a page comes in from the right over the screen beneath, which stays shown
    // until it is covered, then hidden but alive.
    void pushSlidesInFromTheRight()
    {
        Motion::setEnabled(true);
        Stack s(0);
        QWidget *root = s.pushed.first();
        QWidget *settings = page(QStringLiteral("settings"));
        s.navigator.push(settings);
        QVERIFY(s.navigator.isSliding());
        QCOMPARE(s.navigator.top(), settings);
        QVERIFY(settings->isVisible());
        QVERIFY(root->isVisible());
        QVERIFY(settings->x() > 0);
        QTRY_VERIFY(settings->x() < 200); // on its way
        QTRY_VERIFY(!s.navigator.isSliding());
        QCOMPARE(settings->geometry(), s.navigator.rect());
        QVERIFY(!root->isVisible());
        QVERIFY(!s.pushed.first().isNull());
    }

    // Closed, it goes back out to the right, over the screen beneath, and is then deleted.
    void popSlidesOutToTheRight()
    {
        Stack s(1);
        QPointer<QWidget> settings = s.pushed.last();
        Motion::setEnabled(true);
        s.navigator.pop();
        QVERIFY(s.navigator.isSliding());
        QCOMPARE(s.navigator.depth(), 1);
        QCOMPARE(s.navigator.top(), s.pushed.first().data());
        QVERIFY(s.pushed.first()->isVisible());
        QVERIFY(settings->isVisible());
        QTRY_VERIFY(settings && settings->x() > 0);
        QTRY_VERIFY(settings.isNull());
        QVERIFY(!s.navigator.isSliding());
        QCOMPARE(s.pushed.first()->geometry(), s.navigator.rect());
    }

    // A second change while one slides: the first ends at once, in its end state.
    void aNewPushEndsTheRunningSlide()
    {
        Motion::setEnabled(true);
        Stack s(0);
        QWidget *settings = page(QStringLiteral("settings"));
        s.navigator.push(settings);
        QWidget *support = page(QStringLiteral("support"));
        s.navigator.push(support);
        QCOMPARE(settings->geometry(), s.navigator.rect());
        QVERIFY(!s.pushed.first()->isVisible());
        QVERIFY(settings->isVisible());
        QTRY_VERIFY(!s.navigator.isSliding());
        QVERIFY(!settings->isVisible());
        QCOMPARE(s.navigator.depth(), 3);
    }

    void withoutMotionAtOnce()
    {
        Stack s(0);
        QWidget *settings = page(QStringLiteral("settings"));
        s.navigator.push(settings);
        QVERIFY(!s.navigator.isSliding());
        QCOMPARE(settings->geometry(), s.navigator.rect());
        QVERIFY(!s.pushed.first()->isVisible());
        s.navigator.pop();
        QVERIFY(!settings->isVisible());
        QVERIFY(s.pushed.first()->isVisible());
    }

    // Escape and Alt+Left close the page that has focus; a page pushed from a page returns
    // to it; the screen at the root is never closed by them.
    void backKeys_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("depthAfter");
        const int escape = Qt::Key_Escape;
        const int left = Qt::Key_Left;
        const int none = Qt::NoModifier;
        const int alt = Qt::AltModifier;
        QTest::newRow("Escape on a page") << 1 << escape << none << 1;
        QTest::newRow("Alt+Left on a page") << 1 << left << alt << 1;
        QTest::newRow("Escape on a page over a page") << 2 << escape << none << 2;
        QTest::newRow("Alt+Left on a page over a page") << 2 << left << alt << 2;
        QTest::newRow("Escape on the root screen") << 0 << escape << none << 1;
        QTest::newRow("Left without Alt") << 1 << left << none << 2;
    }
    void backKeys()
    {
        QFETCH(int, pages);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, depthAfter);
        Stack s(pages);
        QVERIFY(QTest::qWaitForWindowActive(&s.navigator));
        QWidget *top = s.navigator.top();
        QTRY_VERIFY(top->hasFocus());
        QTest::keyClick(top, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(s.navigator.depth(), depthAfter);
        QCOMPARE(s.navigator.top(), s.pushed.at(depthAfter - 1).data());
        QVERIFY(s.navigator.top()->isVisible());
        QTRY_VERIFY(s.navigator.top()->hasFocus() || depthAfter == pages + 1);
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
