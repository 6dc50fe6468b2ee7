#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <QCoro/QCoroTask>

#include "focus/views/focus_notifications_dialog.h"

using namespace quorvel;

Q_DECLARE_METATYPE(quorvel::NotificationPermission)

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
        QTest::addColumn<bool>("answer");
        QTest::newRow("confirm button") << "confirm" << true;
        QTest::newRow("Continue without") << "cancel" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("closed") << "close" << false;
    }

    void askerAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, answer);

        QWidget window;
        window.show();
        DialogFocusPromptAsker asker(&window);
        auto task = asker.askFocusNotifications(*focusPromptFor(NotificationPermission::denied, true));
        FocusNotificationsDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window.findChild<FocusNotificationsDialog *>()) && dialog->isVisible());
        QVERIFY(dialog->isModal());

        if (how == QLatin1String("confirm"))
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();

        QCOMPARE(QCoro::waitFor(std::move(task)), answer);
        QTRY_VERIFY(!window.findChild<FocusNotificationsDialog *>());
    }
};

QTEST_MAIN(TestFocusNotificationsDialog)
#include "tst_focus_notifications_dialog.moc"
