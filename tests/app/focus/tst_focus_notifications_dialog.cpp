/*
 * Widget tests for FocusNotificationsDialog and DialogFocusPromptAsker. They check the texts and
 * button roles the dialog builds from focusPromptFor for each permission. They then drive the
 * asker's modal dialog through each way of answering, checking the bool the waiting code gets and
 * that the dialog is destroyed afterwards.
 */
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "focus/views/focus_notifications_dialog.h"

using namespace quorvel;

// Lets the enum serve as a QTest data column and go through QFETCH.
Q_DECLARE_METATYPE(quorvel::NotificationPermission)

namespace {
// Takes shared_ptrs so that the asker and the result slot stay alive while this unawaited task is
// suspended on the dialog. answer stays empty until the question ends.
QCoro::Task<> ask(std::shared_ptr<DialogFocusPromptAsker> asker, std::shared_ptr<std::optional<bool>> answer)
{
    const bool yes =
        co_await asker->askFocusNotifications(*focusPromptFor(NotificationPermission::denied, true));
    *answer = yes;
}
} // namespace

class TestFocusNotificationsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsThePromptTexts_data()
    {
        QTest::addColumn<NotificationPermission>("status");
        QTest::addColumn<QString>("confirm");
        QTest::newRow("denied") << NotificationPermission::denied << "Open Settings";
        QTest::newRow("notDetermined") << NotificationPermission::notDetermined << "Enable";
    }

    void showsThePromptTexts()
    {
        QFETCH(NotificationPermission, status);
        QFETCH(QString, confirm);

        // Both rows' statuses yield a prompt even with the switch off, so dereferencing is valid
        // here.
        FocusNotificationsDialog dialog(*focusPromptFor(status, false));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("focusPromptTitle"))->text(),
                 QStringLiteral("Focus notifications are off"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("focusPromptText"))->text(),
                 QStringLiteral("Enable notifications so Quorvel can tell you when the timer finishes."));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Continue without"));
        QCOMPARE(dialog.confirmButton()->text(), confirm);
        QVERIFY(dialog.confirmButton()->isDefault());
        QCOMPARE(dialog.confirmButton()->property("buttonStyle").toString(), QStringLiteral("filled"));
        QVERIFY(!dialog.cancelButton()->isDefault());
    }

    void askerAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("yes");
        QTest::newRow("confirm button") << "confirm" << true;
        QTest::newRow("Continue without") << "cancel" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("closed") << "close" << false;
        // The window goes away with the question open: the waiting code still goes on.
        QTest::newRow("window destroyed") << "destroy" << false;
    }

    void askerAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, yes);

        // Owned through unique_ptr so the "destroy" row can delete the window while the dialog is
        // still open.
        auto window = std::make_unique<QWidget>();
        window->show();
        auto answer = std::make_shared<std::optional<bool>>();
        // Started without being awaited; it runs until the dialog suspends it, then control
        // returns here.
        ask(std::make_shared<DialogFocusPromptAsker>(window.get()), answer);
        QPointer<FocusNotificationsDialog> dialog;
        // Polls the event loop until the dialog exists as a child of the window and is shown.
        QTRY_VERIFY((dialog = window->findChild<FocusNotificationsDialog *>()) && dialog->isVisible());
        QVERIFY(dialog->isModal());

        if (how == QLatin1String("confirm"))
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            dialog->close();
        else
            window.reset();

        // Polled because the answer reaches the coroutine only once the event loop delivers the
        // dialog's end.
        QTRY_VERIFY(answer->has_value());
        QCOMPARE(**answer, yes);
        // The QPointer goes null once the dialog is deleted, so this checks that no way of
        // answering leaves it behind.
        QTRY_VERIFY(!dialog);
    }
};

QTEST_MAIN(TestFocusNotificationsDialog)
#include "tst_focus_notifications_dialog.moc"
