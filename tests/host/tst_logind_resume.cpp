#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include "platform/logind_resume_source.h"

using namespace quorvel::host;

// A login manager on its own connection to the private bus, sending what logind sends
// around a suspend.
class TestLogindResume : public QObject {
    Q_OBJECT

    QDBusConnection m_login{QString()};

    void prepareForSleep(bool goingToSleep)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << goingToSleep;
        QVERIFY(m_login.send(signal));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_login = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("login1"));
        QVERIFY(m_login.isConnected());
        QVERIFY(m_login.registerService(QStringLiteral("org.freedesktop.login1")));
    }

    void onlyTheWakeIsAResume()
    {
        LogindResumeSource source(QDBusConnection::sessionBus());
        QSignalSpy resumed(&source, &LogindResumeSource::systemResumed);
        prepareForSleep(true);
        prepareForSleep(false);
        QTRY_COMPARE(resumed.size(), 1);
        // Signals of one sender arrive in order: a counted PrepareForSleep(true) would show here.
        prepareForSleep(false);
        QTRY_COMPARE(resumed.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestLogindResume)
#include "tst_logind_resume.moc"
