#include <QTest>

#include "notes/link_address.h"

using namespace quorvel;

class TestLinkAddress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensOnClick_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://example.org/a?b=1#c") << true;
        QTest::newRow("http") << QStringLiteral("http://example.org") << true;
        QTest::newRow("mail") << QStringLiteral("mailto:ann@example.org") << true;
        QTest::newRow("upper case") << QStringLiteral("HTTP://EXAMPLE.ORG") << true;
        QTest::newRow("spaces around") << QStringLiteral("  https://example.org ") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("file") << QStringLiteral("file:///dev/zero") << false;
        QTest::newRow("no scheme") << QStringLiteral("example.com/guide") << false;
        QTest::newRow("path") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("relative path") << QStringLiteral("../tasks.sqlite") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("data") << QStringLiteral("data:text/html,<b>x</b>") << false;
        QTest::newRow("custom") << QStringLiteral("steam://run/1") << false;
        QTest::newRow("web without a host") << QStringLiteral("https:/path") << false;
        QTest::newRow("mail without an address") << QStringLiteral("mailto:") << false;
        QTest::newRow("look-alike scheme") << QStringLiteral("https-file:///etc") << false;
    }
    void opensOnClick()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        QCOMPARE(quorvel::opensOnClick(address), opens);
    }
};

QTEST_MAIN(TestLinkAddress)
#include "tst_link_address.moc"
