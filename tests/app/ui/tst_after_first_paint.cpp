#include <QPainter>
#include <QPointer>
#include <QTest>

#include "ui/after_first_paint.h"

using namespace quorvel;

namespace {

// Counts its paints and tells whether one is going on.
class PaintedWidget final : public QWidget {
public:
    int paints = 0;
    bool painting = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        painting = true;
        QPainter(this).fillRect(rect(), Qt::white);
        ++paints;
        painting = false;
    }
};

// Shown and drawn beside the widget under test: the event loop has run its frames.
void letAFrameBeDrawnElsewhere()
{
    QWidget other;
    other.resize(50, 50);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
}

} // namespace

class TestAfterFirstPaint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runsOnceAfterTheFirstPaint()
    {
        PaintedWidget widget;
        widget.resize(200, 100);
        int runs = 0;
        int paintsSeen = -1;
        bool duringPaint = true;
        runAfterFirstPaint(&widget, [&] {
            ++runs;
            paintsSeen = widget.paints;
            duringPaint = widget.painting;
        });

        letAFrameBeDrawnElsewhere();
        QCOMPARE(runs, 0); // not shown, never drawn

        widget.show();
        QTRY_COMPARE(runs, 1);
        QVERIFY(paintsSeen >= 1);
        QVERIFY(!duringPaint);

        const int before = widget.paints;
        widget.update();
        QTRY_VERIFY(widget.paints > before);
        letAFrameBeDrawnElsewhere();
        QCOMPARE(runs, 1);
    }

    void widgetGoneFirstRunsNothing()
    {
        auto *widget = new PaintedWidget;
        int runs = 0;
        runAfterFirstPaint(widget, [&runs] { ++runs; });
        widget->show();
        delete widget; // before its frame could be drawn
        letAFrameBeDrawnElsewhere();
        QCOMPARE(runs, 0);
    }
};

QTEST_MAIN(TestAfterFirstPaint)
#include "tst_after_first_paint.moc"
