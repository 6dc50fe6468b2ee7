/*
 * Tests the parts of the support mail: the percent-encoding, the fixed subject and body, the
 * mailto URL that QUrl must hand on unchanged, the address fixed at build time, the platform name,
 * and sendSupportEmail itself. sendSupportEmail first asks the host for the version over the
 * AppVersion channel. It then asks the RecordingUrlOpener whether it can open the link, and opens
 * it only if the answer is yes. The scripted booleans of the opener and the recorded calls of the
 * FakeHost let each row check how far that sequence got. The local outcome coroutine reduces each
 * attempt to "" on success, the MailLaunchError message, or "<missing>".
 */
#include <QCoro/QCoroTask>
#include <QTest>

#include "../services/fake_host.h"
#include "quorvel/testing/await.h"
#include "support/support_mail.h"
#include "support_fakes.h"

using namespace quorvel;
using namespace quorvel::toolkit;

namespace {

// How the composition ended: "" when it went through.
QString outcome(QCoro::Task<> task)
{
    // await runs the composition to its end and rethrows what it threw; other exception types pass
    // through and fail the test.
    try {
        testing::await(std::move(task));
    } catch (const MailLaunchError &e) {
        return QString::fromUtf8(e.what());
    } catch (const MissingPluginError &) {
        return QStringLiteral("<missing>");
    }
    return {};
}

} // namespace

class TestSupportMail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodesAsUriComponent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        // This is exactly the set JavaScript's encodeURIComponent leaves unescaped; everything
        // else is escaped byte by byte.
        QTest::newRow("letters, digits and the unreserved marks stay") << "AZaz09-_.!~*'()"
                                                                       << "AZaz09-_.!~*'()";
        QTest::newRow("space") << "a b"
                               << "a%20b";
        QTest::newRow("line break and tab") << "\n\t"
                                            << "%0A%09";
        QTest::newRow("delimiters of a URI") << ":/?#[]@&=+$,;"
                                             << "%3A%2F%3F%23%5B%5D%40%26%3D%2B%24%2C%3B";
        QTest::newRow("percent, quote, backslash") << "%\"\\"
                                                   << "%25%22%5C";
        // U+00E9 is the two UTF-8 bytes C3 A9, so the output is %C3%A9, with hex digits in upper
        // case.
        QTest::newRow("two UTF-8 bytes") << QStringLiteral("caf\u00e9") << "caf%C3%A9";
        QTest::newRow("curly apostrophe") << QStringLiteral("\u2019") << "%E2%80%99";
        // U+1F600 is a surrogate pair in a QString but four bytes in UTF-8, so the pair must be
        // encoded together: F0 9F 98 80.
        QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F600") << "%F0%9F%98%80";
        QTest::newRow("empty") << ""
                               << "";
    }
    void encodesAsUriComponent()
    {
        QFETCH(QString, text);
        QTEST(encodeUriComponent(text), "encoded");
    }

    void subjectAndBody()
    {
        // The subject "Quorvel: Zelvorant Support" needs its colon and both spaces escaped.
        QCOMPARE(encodeUriComponent(supportMailSubject()),
                 QStringLiteral("Quorvel%3A%20Zelvorant%20Support"));
        // The body opens with two blank lines and ends with a newline and eight spaces, and the
        // encoded link keeps those spaces.
        QCOMPARE(supportMailBody(QStringLiteral("Quorvel v1.4.0"), QStringLiteral("linux")),
                 QStringLiteral("\n\nApp Version: Quorvel v1.4.0\nDevice Info: linux\n        "));
    }

    // The link as the mail handler receives it: QUrl must not re-encode or decode any of it.
    void mailtoLink_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("link");
        // Every row shares the same start and end, so only the encoded version in the middle
        // differs.
        const QString start =
            QStringLiteral("mailto:help@example.org?subject=Quorvel%3A%20Zelvorant%20Support&body=");
        const QString end = QStringLiteral("%0ADevice%20Info%3A%20linux%0A%20%20%20%20%20%20%20%20");
        QTest::newRow("the host's version")
            << "Quorvel v1.4.0" << start + QStringLiteral("%0A%0AApp%20Version%3A%20Quorvel%20v1.4.0") + end;
        QTest::newRow("an error answer")
            << "Failed to get version info: null"
            << start +
                   QStringLiteral("%0A%0AApp%20Version%3A%20Failed%20to%20get%20version%20info%3A%20null") +
                   end;
        // Marks such as (, ), ! and ' stay literal, while &, = and # are escaped; left raw, they
        // would cut the body short or start a fragment.
        QTest::newRow("marks, delimiters and non-ASCII")
            << QStringLiteral("Q&A=(beta)! it's #1 \u00e9")
            << start + QStringLiteral("%0A%0AApp%20Version%3A%20Q%26A%3D(beta)!%20it's%20%231%20%C3%A9") +
                   end;
    }
    void mailtoLink()
    {
        QFETCH(QString, version);
        QFETCH(QString, link);
        const QUrl url = supportMailUrl(QStringLiteral("help@example.org"), version, QStringLiteral("linux"));
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        // Both string forms are compared, so neither of QUrl's encoding paths may normalise the
        // query.
        QCOMPARE(url.toString(QUrl::FullyEncoded), link);
        QCOMPARE(QString::fromLatin1(url.toEncoded()), link);
    }

    void addressIsTheBuilt()
    {
        // Not a preference and not the environment's: what the build was configured with.
        qputenv("QUORVEL_SUPPORT_EMAIL", "someone@elsewhere.example");
        QCOMPARE(supportAddress(), QStringLiteral(EXPECTED_SUPPORT_EMAIL));
        // Unset again so that later tests in the same process do not see it.
        qunsetenv("QUORVEL_SUPPORT_EMAIL");
    }

    void platformIsTheToolkitsName()
    {
#ifdef Q_OS_LINUX
        // Only Linux has a known exact name; elsewhere the test only requires some name.
        QCOMPARE(platformName(), QStringLiteral("linux"));
#else
        QVERIFY(!platformName().isEmpty());
#endif
    }

    void sending_data()
    {
        QTest::addColumn<bool>("handlerPresent");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("versionScript"); // 0 text, 1 error answer, 2 no handler on the host
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("writtenVersion");
        QTest::newRow("opened") << true << true << 0 << ""
                                << "Quorvel v1.4.0";
        QTest::newRow("an error answer is written into the mail") << true << true << 1 << ""
                                                                  << "Failed to get version info: no bundle";
        // A missing handler and a handler that fails to start give the same MailLaunchError
        // message.
        QTest::newRow("no mail handler") << false << true << 0 << "Could not launch email"
                                         << "";
        QTest::newRow("the handler fails to start") << true << false << 0 << "Could not launch email"
                                                    << "";
        // Nothing is scripted here, so the version query fails as missing before the opener is
        // consulted.
        QTest::newRow("no version channel") << true << true << 2 << "<missing>"
                                            << "";
    }
    void sending()
    {
        QFETCH(bool, handlerPresent);
        QFETCH(bool, opens);
        QFETCH(int, versionScript);
        QFETCH(QString, failure);
        QFETCH(QString, writtenVersion);

        Messenger messenger;
        FakeHost host(messenger, AppVersion::channelName);
        if (versionScript == 0)
            host.answer(QStringLiteral("getVersionInfo"), QStringLiteral("Quorvel v1.4.0"));
        else if (versionScript == 1)
            host.fail(QStringLiteral("getVersionInfo"), QStringLiteral("no bundle"));
        auto opener = std::make_shared<testing::RecordingUrlOpener>();
        opener->handlerPresent = handlerPresent;
        opener->opens = opens;

        const QString address = QStringLiteral("help@example.org");
        // sendSupportEmail takes the opener as a shared pointer, so the test keeps its own
        // reference to read the records afterwards.
        QCOMPARE(outcome(sendSupportEmail(AppVersion(messenger), opener, address, QStringLiteral("linux"))),
                 failure);
        // The version is asked for exactly once, whatever happens to the mail afterwards.
        QCOMPARE(host.calls, QStringList{QStringLiteral("getVersionInfo")});
        // When the version is missing, the composition stops before it ever calls canOpen.
        if (versionScript == 2) {
            QVERIFY(opener->asked.isEmpty());
            return;
        }
        QCOMPARE(opener->asked.size(), 1);
        // open is attempted whenever canOpen answered yes, even in the row where open then reports
        // failure.
        QCOMPARE(opener->opened.size(), handlerPresent ? 1 : 0);
        // In the error row the failure text itself goes into the body, so the whole URL is rebuilt
        // with it for the comparison.
        if (!writtenVersion.isEmpty())
            QCOMPARE(opener->opened.value(0),
                     supportMailUrl(address, writtenVersion, QStringLiteral("linux")));
    }
};

QTEST_GUILESS_MAIN(TestSupportMail)
#include "tst_support_mail.moc"
