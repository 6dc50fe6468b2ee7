#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "quorvel/testing/flush_events.h"
#include "themed_root.h"
#include "ui/await_dialog.h"
#include "ui/motion.h"
#include "ui/sheet_frame.h"

using namespace quorvel;

namespace {

// A window with a field that has the focus, a button and a shortcut, as a screen beneath a
// sheet would have.
struct Beneath {
    Beneath()
    {
        field = root.add(new QLineEdit);
        field->setObjectName(QStringLiteral("beneathField"));
        button = root.add(new QPushButton(QStringLiteral("Beneath")));
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), &root.widget);
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
        root.widget.resize(1000, 700);
        root.widget.show();
        root.widget.activateWindow();
        field->setFocus();
    }

    testing::ThemedRoot root;
    QLineEdit *field;
    QPushButton *button;
    int clicks = 0;
    int shortcuts = 0;
};

// A sheet with a field to type in and a button, its content about 300 px tall.
class TestSheet final : public SheetFrame {
public:
    TestSheet(QWidget *anchor, const ThemeProvider &theme, QSize maximum, bool fill = false)
        : SheetFrame(anchor, theme, maximum, fill)
    {
        auto *layout = new QVBoxLayout(card());
        field = new QLineEdit(card());
        button = new QPushButton(QStringLiteral("Inside"), card());
        button->setAutoDefault(false);
        auto *tall = new QWidget(card());
        tall->setMinimumHeight(240);
        layout->addWidget(field);
        layout->addWidget(button);
        layout->addWidget(tall);
        setInitialFocus(field);
    }
    QLineEdit *field;
    QPushButton *button;
};

QCoro::Task<> openAndWait(QDialog *dialog, std::shared_ptr<std::optional<int>> result)
{
    const int code = co_await awaitDialog(dialog);
    *result = code;
}

// The colour a user sees at `point` of the window: the sheet over the window when it is open.
QColor seenAt(QWidget *widget, QPoint point)
{
    return widget->grab().toImage().pixelColor(point);
}

} // namespace

class TestSheetFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Motion::reset(); }

    // The sheet covers the window's client area, shows the window beneath dimmed and keeps
    // showing what the window beneath draws now, not what it drew when the sheet opened.
    void coversAndDimsTheWindow()
    {
        Beneath beneath;
        auto *sheet = new TestSheet(beneath.button, beneath.root.theme, QSize(400, 500));
        auto result = std::make_shared<std::optional<int>>();
        openAndWait(sheet, result);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QCOMPARE(sheet->geometry(), QRect(beneath.root.widget.mapToGlobal(QPoint(0, 0)), QSize(1000, 700)));
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);

        const QPoint corner(5, 5);
        const QColor open = seenAt(&beneath.root.widget, corner);
        const QColor dimmed = seenAt(sheet, corner);
        QVERIFY2(
            dimmed.lightness() < open.lightness() - 20,
            qPrintable(QStringLiteral("%1 under the sheet, %2 without").arg(dimmed.name(), open.name())));

        // Beneath turns red: the sheet shows it, dimmed.
        beneath.root.widget.setStyleSheet(QStringLiteral("background: #ff0000;"));
        QTRY_VERIFY(seenAt(sheet, corner).red() > 2 * seenAt(sheet, corner).green() + 40);
        sheet->reject();
        QTRY_VERIFY(result->has_value());
    }

    // While the sheet is open the window beneath takes no click and no shortcut, whichever
    // window the key is sent to.
    void windowBeneathTakesNoInput()
    {
        Beneath beneath;
        auto *sheet = new TestSheet(beneath.button, beneath.root.theme, QSize(400, 500));
        auto result = std::make_shared<std::optional<int>>();
        openAndWait(sheet, result);
        QTRY_VERIFY(sheet->isActiveWindow());

        const QPoint buttonCentre =
            beneath.button->mapTo(&beneath.root.widget, beneath.button->rect().center());
        QTest::mouseClick(beneath.root.widget.windowHandle(), Qt::LeftButton, {}, buttonCentre);
        QTest::keyClick(beneath.root.widget.windowHandle(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(sheet->windowHandle(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClicks(beneath.field, QStringLiteral("x"));
        testing::flushPostedEvents();
        QCOMPARE(beneath.clicks, 0);
        QCOMPARE(beneath.shortcuts, 0);
        QVERIFY(!result->has_value());

        // Open again, the same keys and clicks reach it.
        sheet->reject();
        QTRY_VERIFY(result->has_value());
        QTRY_VERIFY(beneath.root.widget.isActiveWindow());
        QTest::keyClick(beneath.root.widget.windowHandle(), Qt::Key_N, Qt::ControlModifier);
        QTest::mouseClick(beneath.root.widget.windowHandle(), Qt::LeftButton, {}, buttonCentre);
        QCOMPARE(beneath.shortcuts, 1);
        QCOMPARE(beneath.clicks, 1);
    }

    // A press outside the card or Escape closes the sheet (rejected); a press inside it,
    // on its background or on a control, does not.
    void waysOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("closes");
        QTest::newRow("press left of the card") << "left" << true;
        QTest::newRow("press above the card") << "above" << true;
        QTest::newRow("press in the window's corner") << "corner" << true;
        QTest::newRow("Escape") << "escape" << true;
        QTest::newRow("press on the card's background") << "card" << false;
        QTest::newRow("press on a control of the card") << "control" << false;
        QTest::newRow("Return in a field of the card") << "return" << false;
    }
    void waysOut()
    {
        QFETCH(QString, way);
        QFETCH(bool, closes);
        Beneath beneath;
        QPointer<TestSheet> sheet = new TestSheet(beneath.button, beneath.root.theme, QSize(400, 500));
        auto result = std::make_shared<std::optional<int>>();
        openAndWait(sheet, result);
        QTRY_VERIFY(sheet->isActiveWindow());
        const QRect card = sheet->card()->geometry();

        if (way == QLatin1String("left"))
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(card.left() - 10, card.center().y()));
        else if (way == QLatin1String("above"))
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(card.center().x(), card.top() - 4));
        else if (way == QLatin1String("corner"))
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(2, 2));
        else if (way == QLatin1String("escape"))
            QTest::keyClick(sheet->field, Qt::Key_Escape);
        else if (way == QLatin1String("card"))
            QTest::mouseClick(sheet->card(), Qt::LeftButton, {}, QPoint(4, card.height() - 4));
        else if (way == QLatin1String("control"))
            QTest::mouseClick(sheet->button, Qt::LeftButton);
        else
            QTest::keyClick(sheet->field, Qt::Key_Return);

        if (closes) {
            QTRY_VERIFY(result->has_value());
            QCOMPARE(**result, int(QDialog::Rejected));
            QTRY_VERIFY(!sheet);
        } else {
            testing::flushPostedEvents();
            QVERIFY(!result->has_value());
            QVERIFY(sheet->isVisible());
            sheet->reject();
            QTRY_VERIFY(result->has_value());
        }
    }

    // The focus goes into the sheet when it opens and back to the field beneath when it
    // closes, whichever way it closes.
    void focusGoesInAndReturns_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("press outside") << "outside";
        QTest::newRow("accepted") << "accept";
    }
    void focusGoesInAndReturns()
    {
        QFETCH(QString, way);
        Beneath beneath;
        QTRY_VERIFY(beneath.field->hasFocus());
        auto *sheet = new TestSheet(beneath.button, beneath.root.theme, QSize(400, 500));
        auto result = std::make_shared<std::optional<int>>();
        openAndWait(sheet, result);
        QTRY_VERIFY(sheet->field->hasFocus());
        QVERIFY(!beneath.field->hasFocus());

        if (way == QLatin1String("escape"))
            QTest::keyClick(sheet->field, Qt::Key_Escape);
        else if (way == QLatin1String("outside"))
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(2, 2));
        else
            sheet->accept();
        QTRY_VERIFY(result->has_value());
        QTRY_VERIFY(beneath.field->hasFocus());
    }

    // The card keeps its limits and a margin inside the window, down to the smallest window
    // (900 x 620) and below; it is centred.
    void keepsSizeLimits_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("maximum");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QSize>("card");
        QTest::newRow("large window, content height")
            << QSize(1180, 760) << QSize(820, 650) << false << QSize(820, 0);
        QTest::newRow("large window, filled")
            << QSize(1180, 760) << QSize(820, 650) << true << QSize(820, 650);
        QTest::newRow("smallest window, filled")
            << QSize(900, 620) << QSize(820, 650) << true << QSize(820, 620 - 2 * SheetFrame::windowMargin);
        QTest::newRow("narrower than the card")
            << QSize(700, 500) << QSize(820, 650) << true
            << QSize(700 - 2 * SheetFrame::windowMargin, 500 - 2 * SheetFrame::windowMargin);
        QTest::newRow("small card in the smallest window")
            << QSize(900, 620) << QSize(360, 650) << false << QSize(360, 0);
    }
    void keepsSizeLimits()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, maximum);
        QFETCH(bool, fill);
        QFETCH(QSize, card);
        Beneath beneath;
        beneath.root.widget.resize(window);
        auto *sheet = new TestSheet(beneath.button, beneath.root.theme, maximum, fill);
        auto result = std::make_shared<std::optional<int>>();
        openAndWait(sheet, result);
        QTRY_COMPARE(sheet->size(), window);

        const QRect placed = sheet->card()->geometry();
        QCOMPARE(placed.width(), card.width());
        if (card.height() > 0)
            QCOMPARE(placed.height(), card.height());
        else // as tall as its content asks
            QCOMPARE(placed.height(), sheet->card()->sizeHint().height());
        QVERIFY(QRect(QPoint(), window)
                    .adjusted(SheetFrame::windowMargin, SheetFrame::windowMargin, -SheetFrame::windowMargin,
                              -SheetFrame::windowMargin)
                    .contains(placed));
        QVERIFY(qAbs(placed.center().x() - QRect(QPoint(), window).center().x()) <= 1);
        sheet->reject();
        QTRY_VERIFY(result->has_value());
    }

    // Resizing the window while the sheet is open resizes the sheet and places the card again.
    void followsTheWindow()
    {
        Beneath beneath;
        auto *sheet = new TestSheet(beneath.button, beneath.root.theme, QSize(820, 650), true);
        auto result = std::make_shared<std::optional<int>>();
        openAndWait(sheet, result);
        QTRY_VERIFY(sheet->isVisible());
        beneath.root.widget.resize(900, 620);
        QTRY_COMPARE(sheet->size(), QSize(900, 620));
        QCOMPARE(sheet->card()->geometry().height(), 620 - 2 * SheetFrame::windowMargin);
        sheet->reject();
        QTRY_VERIFY(result->has_value());
    }

    // With motion on, the card comes in from a little higher and the dimming fades in; it
    // ends where it would stand at once with motion off.
    void intro()
    {
        Beneath beneath;
        auto *still = new TestSheet(beneath.button, beneath.root.theme, QSize(400, 500));
        auto stillResult = std::make_shared<std::optional<int>>();
        openAndWait(still, stillResult);
        QCOMPARE(still->shown(), 1.0);
        const QRect end = still->card()->geometry();
        still->reject();
        QTRY_VERIFY(stillResult->has_value());

        Motion::setEnabled(true);
        auto *moving = new TestSheet(beneath.button, beneath.root.theme, QSize(400, 500));
        auto result = std::make_shared<std::optional<int>>();
        openAndWait(moving, result);
        QVERIFY(moving->shown() < 0.5);
        QVERIFY(moving->card()->geometry().top() < end.top());
        QTRY_COMPARE(moving->shown(), 1.0);
        QCOMPARE(moving->card()->geometry(), end);
        moving->reject();
        QTRY_VERIFY(result->has_value());
    }

    // The window going away while the sheet is open ends the wait without a crash.
    void windowDestroyedWhileOpen()
    {
        auto beneath = std::make_unique<Beneath>();
        QPointer<TestSheet> sheet = new TestSheet(beneath->button, beneath->root.theme, QSize(400, 500));
        auto result = std::make_shared<std::optional<int>>();
        openAndWait(sheet, result);
        QTRY_VERIFY(sheet->isVisible());
        beneath.reset();
        QTRY_VERIFY(result->has_value());
        QCOMPARE(**result, int(QDialog::Rejected));
        QVERIFY(!sheet);
    }
};

QTEST_MAIN(TestSheetFrame)
#include "tst_sheet_frame.moc"
