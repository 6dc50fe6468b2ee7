/*
 * Checks DesktopUrlOpener::canOpen against a desktop whose handler settings live only in a
 * temporary home. initTestCase points HOME and the XDG folders there and clears the desktop
 * session variables. Each data row then wipes the config and data folders, registers a mail
 * handler with xdg-mime when the row asks for one, and compares the answer for its link.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "platform/desktop_url_opener.h"

using namespace quorvel::host;

// Whether the desktop has something to open a link with, read from a home of the test's
// own: the desktop's choice of default handlers lives there.
class TestDesktopUrlOpener : public QObject {
    Q_OBJECT

    QTemporaryDir home;

    // Writes a desktop entry that claims mailto links and makes it the default with xdg-mime,
    // which stores the choice in the test's home; a non-zero exit fails the row.
    void makeMailHandler()
    {
        const QString applications = home.filePath(QStringLiteral("data/applications"));
        QVERIFY(QDir().mkpath(applications));
        QFile entry(applications + QStringLiteral("/test-mail.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Test mail\nExec=true %u\n"
                    "MimeType=x-scheme-handler/mailto;\n");
        entry.close();
        QCOMPARE(QProcess::execute(QStringLiteral("xdg-mime"),
                                   {QStringLiteral("default"), QStringLiteral("test-mail.desktop"),
                                    QStringLiteral("x-scheme-handler/mailto")}),
                 0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            QSKIP("xdg-utils is not installed (scripts/setup installs it)");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
        // Points at a folder that is never created, so no system-wide entries or defaults are
        // found and only what the test writes counts.
        qputenv("XDG_DATA_DIRS", home.filePath(QStringLiteral("none")).toLocal8Bit());
        // With no desktop named, the outcome does not depend on which session the tests happen to
        // run under.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
    }

    void handlers_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("withMailHandler");
        QTest::addColumn<bool>("canOpen");
        QTest::newRow("mail, no handler") << "mailto:help@example.org?subject=Hi" << false << false;
        QTest::newRow("mail, a default handler") << "mailto:help@example.org?subject=Hi" << true << true;
        QTest::newRow("web page") << "https://example.org/" << false << true;
        QTest::newRow("another scheme, no handler") << "zoommtg://join" << true << false;
        QTest::newRow("no scheme") << "help@example.org" << true << false;
    }
    void handlers()
    {
        QFETCH(QString, url);
        QFETCH(bool, withMailHandler);
        QFETCH(bool, canOpen);
        // Clearing both folders for each row keeps a handler made by an earlier row from answering
        // for a later one.
        QDir(home.filePath(QStringLiteral("config"))).removeRecursively();
        QDir(home.filePath(QStringLiteral("data"))).removeRecursively();
        if (withMailHandler)
            makeMailHandler();
        QCOMPARE(DesktopUrlOpener().canOpen(QUrl(url)), canOpen);
    }
};

QTEST_GUILESS_MAIN(TestDesktopUrlOpener)
#include "tst_desktop_url_opener.moc"
