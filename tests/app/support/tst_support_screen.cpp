/*
 * Tests the SupportScreen widget inside a ThemedRoot. It runs on a Messenger that carries the
 * version channel, a RecordingUrlOpener in place of the mail program, and RecordingPages in place
 * of navigation. Fixture writes the font size preference before loading settings, and its open()
 * builds the screen, sizes the window and shows it. Tests find controls by object name. They cover
 * the "Loading..." placeholder until the host answers and how each kind of answer shows. They also
 * cover a late answer after the page is deleted, font sizes under a theme change, and composing a
 * mail by click or key. The rest covers the fallback dialog that shows the address, tab order, and
 * the back arrow.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "../services/fake_host.h"
#include "quorvel/testing/flush_events.h"
#include "settings/theme_provider.h"
#include "support/support_mail.h"
#include "support/views/support_screen.h"
#include "support_fakes.h"
#include "themed_root.h"
#include "ui/page_host.h"

using namespace quorvel;
using namespace quorvel::toolkit;

// FontSize is a QTest data column, so it needs a registered metatype.
Q_DECLARE_METATYPE(quorvel::FontSize)

namespace {

// Records pages instead of showing them, so tests can check whether the screen navigated.
struct RecordingPages final : PageHost {
    void pushPage(QWidget *page) override { pushed << page; }
    void closePage(QWidget *page) override { closed << page; }
    QList<QWidget *> pushed;
    QList<QWidget *> closed;
};

// The support page in a live theme, on a fake host and mail handler.
struct Fixture {
    explicit Fixture(FontSize size = FontSize::medium)
    {
        // Written before loadSettings so the loaded settings already hold the size when the screen
        // is built.
        root.preferences.setInt(PreferenceKeys::fontSize, qint64(size));
        root.settings.loadSettings();
    }
    SupportScreen *open()
    {
        // AppVersion wraps the fixture's messenger, so whatever host a test put on that channel
        // answers the screen's request.
        screen = root.add(new SupportScreen(AppVersion(messenger), opener, root.settings, root.theme, pages));
        root.widget.resize(700, 600);
        root.widget.show();
        return screen;
    }
    // Returns null if no label has that name; tests dereference the result directly, so a renamed
    // label crashes the test.
    QLabel *label(const char *name) const { return screen->findChild<QLabel *>(QLatin1String(name)); }
    QAbstractButton *contact() const
    {
        return screen->findChild<QAbstractButton *>(QStringLiteral("contactPanel"));
    }

    // Members are destroyed in reverse order, so the screen inside root goes before the messenger
    // it talks through.
    Messenger messenger;
    testing::ThemedRoot root;
    std::shared_ptr<testing::RecordingUrlOpener> opener = std::make_shared<testing::RecordingUrlOpener>();
    RecordingPages pages;
    // A QPointer turns null when the screen is deleted, which lets tests detect the deletion.
    QPointer<SupportScreen> screen;
};

} // namespace

class TestSupportScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadingUntilTheHostAnswers()
    {
        Fixture f;
        // HeldHost keeps the call unanswered, so the placeholder can be seen before any answer
        // arrives.
        testing::HeldHost host(f.messenger, AppVersion::channelName);
        f.open();
        QCOMPARE(f.label("versionValue")->text(), QStringLiteral("Loading..."));
        // Waits until the screen's request has actually reached the host before answering it.
        QTRY_COMPARE(host.pending.size(), 1);
        host.answer(QStringLiteral("Quorvel v1.4.0"));
        QTRY_COMPARE(f.label("versionValue")->text(), QStringLiteral("Quorvel v1.4.0"));
        QCOMPARE(f.screen->versionText(), QStringLiteral("Quorvel v1.4.0"));
        QCOMPARE(f.label("versionLabel")->text(), QStringLiteral("Version"));
    }

    void versionText_data()
    {
        // Rows 2 and 3 are both failures of the load: the label keeps "Loading..." and the failure
        // goes to the async report.
        QTest::addColumn<int>("script"); // 0 text, 1 error, 2 not scripted, 3 not text
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << 0 << QVariant(QStringLiteral("Quorvel v1.4.0")) << "Quorvel v1.4.0";
        QTest::newRow("error with a message")
            << 1 << QVariant(QStringLiteral("no bundle")) << "Failed to get version info: no bundle";
        QTest::newRow("error without a message") << 1 << QVariant() << "Failed to get version info: null";
        QTest::newRow("no handler on the host") << 2 << QVariant() << "Loading...";
        QTest::newRow("not text") << 3 << QVariant(qint64(7)) << "Loading...";
    }
    void versionText()
    {
        QFETCH(int, script);
        QFETCH(QVariant, answer);
        QFETCH(QString, shown);
        Fixture f;
        FakeHost host(f.messenger, AppVersion::channelName);
        if (script == 1)
            host.fail(QStringLiteral("getVersionInfo"), answer);
        else if (script != 2)
            host.answer(QStringLiteral("getVersionInfo"), answer);
        // Installed before open so that the failure of the screen's detached load is captured, not
        // printed.
        testing::AsyncReport report;
        f.open();
        QTRY_COMPARE(host.calls.size(), 1);
        // Exactly one warning is expected for each failed load.
        if (script >= 2) // the failure reaches the report, the text stays
            QTRY_COMPARE(testing::AsyncReport::lines.size(), 1);
        QTRY_COMPARE(f.label("versionValue")->text(), shown);
        QCOMPARE(f.screen->versionText(), shown);
        // lines is static and outlives this report, so it is emptied for the next data row.
        testing::AsyncReport::lines.clear();
    }

    // The page closed before the host answered: the answer is dropped.
    void answerAfterTheClose()
    {
        Fixture f;
        testing::HeldHost host(f.messenger, AppVersion::channelName);
        f.open();
        QTRY_COMPARE(host.pending.size(), 1);
        // Deleting through the QPointer nulls it. The answer that follows and the flushed events
        // must then not touch the dead screen.
        delete f.screen;
        host.answer(QStringLiteral("Quorvel v1.4.0"));
        testing::flushPostedEvents();
        QVERIFY(f.screen.isNull());
    }

    void textFollowsTheSizeSetting_data()
    {
        QTest::addColumn<FontSize>("size");
        QTest::addColumn<int>("title");
        QTest::addColumn<int>("heading");
        QTest::addColumn<int>("body");
        // 18, 16 and 14 times the factor, to the nearest pixel.
        QTest::newRow("small") << FontSize::small << 15 << 14 << 12;
        QTest::newRow("medium") << FontSize::medium << 18 << 16 << 14;
        // For large, a factor near 1.15 gives 20.7, 18.4 and 16.1, which round to the 21, 18 and
        // 16 expected here.
        QTest::newRow("large") << FontSize::large << 21 << 18 << 16;
        QTest::newRow("extraLarge") << FontSize::extraLarge << 23 << 21 << 18;
        QTest::newRow("extraExtraLarge") << FontSize::extraExtraLarge << 27 << 24 << 21;
    }
    void textFollowsTheSizeSetting()
    {
        QFETCH(FontSize, size);
        QFETCH(int, title);
        QFETCH(int, heading);
        QFETCH(int, body);
        Fixture f(size);
        f.open();
        const auto check = [&] {
            QCOMPARE(f.label("pageTitle")->font().pixelSize(), title);
            for (const char *name : {"contactTitle", "appInfoTitle"})
                QCOMPARE(f.label(name)->font().pixelSize(), heading);
            for (const char *name : {"contactText", "versionLabel", "versionValue"})
                QCOMPARE(f.label(name)->font().pixelSize(), body);
            // The weights are checked as well, because a theme change could reset them along with
            // the size.
            QCOMPARE(f.label("contactTitle")->font().weight(), 600);
            QCOMPARE(f.label("versionValue")->font().weight(), 500);
        };
        check();
        // A new look (here: dark) polishes every label again; the sizes stay.
        f.root.appearance.setBrightness(Brightness::dark);
        // The same lambda runs after the change; a QCOMPARE failing inside it returns only from
        // the lambda, though QTest still records the failure.
        check();
    }

    void tapsCompose_data()
    {
        QTest::addColumn<int>("taps");
        QTest::addColumn<int>("key"); // 0: a click
        QTest::newRow("one click") << 1 << 0;
        // Each click composes anew, so two clicks open two mails.
        QTest::newRow("two clicks, two compositions") << 2 << 0;
        QTest::newRow("Space") << 1 << int(Qt::Key_Space);
        QTest::newRow("Enter") << 1 << int(Qt::Key_Return);
    }
    void tapsCompose()
    {
        QFETCH(int, taps);
        QFETCH(int, key);
        Fixture f;
        FakeHost host(f.messenger, AppVersion::channelName);
        host.answer(QStringLiteral("getVersionInfo"), QStringLiteral("Quorvel v1.4.0"));
        f.open();
        // Waiting for the first load means that load's host call is already counted before any
        // tap.
        QTRY_COMPARE(f.screen->versionText(), QStringLiteral("Quorvel v1.4.0"));
        for (int i = 0; i < taps; ++i) {
            if (key == 0) {
                QTest::mouseClick(f.contact(), Qt::LeftButton);
            } else {
                // A key reaches only the focused control, so the panel must take focus first.
                f.contact()->setFocus();
                QTest::keyClick(f.contact(), Qt::Key(key));
            }
        }
        // Opening happens asynchronously after each tap, so the test waits for the count.
        QTRY_COMPARE(f.opener->opened.size(), taps);
        // Each composition asks the host again.
        QCOMPARE(host.calls.size(), 1 + taps);
        const QUrl expected =
            supportMailUrl(supportAddress(), QStringLiteral("Quorvel v1.4.0"), platformName());
        for (const QUrl &url : std::as_const(f.opener->opened))
            QCOMPARE(url, expected);
        QVERIFY(expected.toString(QUrl::FullyEncoded)
                    .contains(QStringLiteral("App%20Version%3A%20Quorvel%20v1.4.0")));
    }

    // Without a mail program (none at all, or one that fails to start) the person is shown
    // the address, selectable, with a button that copies it; the page itself stays as it was.
    void noMailHandler_data()
    {
        QTest::addColumn<bool>("handlerPresent");
        QTest::newRow("no mail program") << false;
        QTest::newRow("the mail program fails to open") << true;
    }
    void noMailHandler()
    {
        QFETCH(bool, handlerPresent);
        Fixture f;
        FakeHost host(f.messenger, AppVersion::channelName);
        host.answer(QStringLiteral("getVersionInfo"), QStringLiteral("Quorvel v1.4.0"));
        // With no handler, canOpen says no and open is never called. With a handler, open is
        // called and fails, since both rows make open return false.
        f.opener->handlerPresent = handlerPresent;
        f.opener->opens = false;
        f.open();
        QTRY_COMPARE(f.screen->versionText(), QStringLiteral("Quorvel v1.4.0"));
        // The pointer away from the panel, where earlier clicks may have left it.
        QTest::mouseMove(&f.root.widget, QPoint(2, 2));
        // A hover highlight on the panel would change the picture taken next.
        QTRY_VERIFY(!f.contact()->underMouse());
        // The page before the click, compared pixel for pixel once the dialog has closed.
        const QImage before = f.root.widget.grab().toImage();

        testing::AsyncReport report;
        // Seeded with other text so that the copy shows as a real change.
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        f.contact()->click();
        QDialog *dialog = nullptr;
        // The dialog is a child of the screen; the assignment inside the condition keeps the
        // pointer once it appears.
        QTRY_VERIFY((dialog = f.screen->findChild<QDialog *>(QStringLiteral("supportAddressDialog"))));
        QTRY_VERIFY(dialog->isVisible());
        auto *address = dialog->findChild<QLabel *>(QStringLiteral("supportAddress"));
        QVERIFY(address);
        QCOMPARE(address->text(), supportAddress());
        // Plain text, so an address is never read as markup.
        QCOMPARE(address->textFormat(), Qt::PlainText);
        QVERIFY(address->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(address->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        auto *copy = dialog->findChild<QPushButton *>(QStringLiteral("copyAddressButton"));
        QVERIFY(copy);
        QCOMPARE(copy->text(), QStringLiteral("Copy address"));
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), supportAddress());
        // Every control reachable by Tab in the dialog must carry an accessible name.
        for (QWidget *control : dialog->findChildren<QWidget *>()) {
            if (control->focusPolicy() & Qt::TabFocus)
                QVERIFY(!QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty());
        }
        // The QPointer shows that closing deletes the dialog, not merely hides it.
        QPointer<QDialog> shown(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        QTRY_VERIFY(!shown);

        // Handled: nothing escapes to the report of uncaught failures.
        testing::flushPostedEvents();
        // On failure the message lists whatever warnings did reach the report.
        QVERIFY2(testing::AsyncReport::lines.isEmpty(), qPrintable(testing::AsyncReport::lines.join(u'\n')));
        QCOMPARE(f.opener->asked.size(), 1);
        QCOMPARE(f.opener->opened.size(), handlerPresent ? 1 : 0);
        QCOMPARE(f.root.widget.grab().toImage(), before);
        // The fallback neither pushed nor closed any page.
        QVERIFY(f.pages.pushed.isEmpty() && f.pages.closed.isEmpty());
    }

    // Tab goes from the back arrow to the contact panel and round again; the back arrow
    // closes the page.
    void keyboardAndBack()
    {
        Fixture f;
        f.open();
        // Tab focus is only checked reliably in an active window, so the test waits for
        // activation.
        f.root.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.root.widget));
        auto *back = f.screen->findChild<QAbstractButton *>(QStringLiteral("backButton"));
        back->setFocus();
        // One Tab goes from back to contact, and a second one wraps round to back.
        QTest::keyClick(back, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.contact());
        QTest::keyClick(f.contact(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), back);
        for (QWidget *control : {static_cast<QWidget *>(back), static_cast<QWidget *>(f.contact())})
            QVERIFY(!QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty());

        QTest::mouseClick(back, Qt::LeftButton);
        // The back arrow closes the screen itself, once, through the page host.
        QCOMPARE(f.pages.closed, QList<QWidget *>{f.screen.data()});
    }
};

QTEST_MAIN(TestSupportScreen)
#include "tst_support_screen.moc"
