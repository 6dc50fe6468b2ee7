/*
 * Tests SettingsPreferences, a store of typed preference values in an INI-style file. The tests
 * cover where open() puts the file, that writes reach disk and survive reopening, and that wrong
 * types read as absent. They also check that an unreadable file is set aside once and replaced,
 * and that a failed write throws.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/settings_preferences.h"

using quorvel::host::SettingsPreferences;
using quorvel::toolkit::PreferencesError;

namespace {

// Returns the file's bytes, or an empty array when it cannot be opened, so a missing file compares
// as empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Writes the bytes as given, replacing any content; failing to open the file records a test
// failure.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestSettingsPreferences : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every test function; QStandardPaths reads XDG_CONFIG_HOME on Linux, so
    // open() resolves into m_config rather than the user's own folder.
    void initTestCase()
    {
        // Before any QSettings looks up the user's folders.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void standardFileIsQuorvelConfInTheConfigFolder()
    {
        const auto prefs = SettingsPreferences::open();
        QCOMPARE(prefs->filePath(), m_config.filePath(QStringLiteral("Quorvel/Quorvel.conf")));
        prefs->setBool(QStringLiteral("hasCompletedOnboarding"), true);
        // Read while prefs is still alive, so setBool must reach the disk before it returns.
        QVERIFY(readAll(prefs->filePath()).contains("hasCompletedOnboarding=true"));
    }

    void valuesSurviveReopening()
    {
        QTemporaryDir dir;
        // The Quorvel subfolder does not exist yet, so the first setter has to create it.
        const QString path = dir.filePath(QStringLiteral("Quorvel/Quorvel.conf"));
        {
            SettingsPreferences prefs(path);
            QCOMPARE(prefs.boolValue(QStringLiteral("hasCompletedOnboarding")), std::nullopt);
            prefs.setBool(QStringLiteral("hasCompletedOnboarding"), true);
            prefs.setInt(QStringLiteral("settings_theme"), 15);
            prefs.setBool(QStringLiteral("notifications_enabled"), false);
        }
        SettingsPreferences reopened(path);
        QCOMPARE(reopened.boolValue(QStringLiteral("hasCompletedOnboarding")), std::optional<bool>(true));
        QCOMPARE(reopened.intValue(QStringLiteral("settings_theme")), std::optional<qint64>(15));
        QCOMPARE(reopened.boolValue(QStringLiteral("notifications_enabled")), std::optional<bool>(false));
        // No file with the .new suffix may be left beside the preferences after the writes.
        QVERIFY(!QFile::exists(path + QStringLiteral(".new")));
    }

    void valuesOfTheWrongTypeCountAsAbsent()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.conf"));
        // Each value is well-formed INI of another type than the getter asks for: text read as an
        // int, 7 read as a bool, true read as an int; none is converted.
        writeAll(path, "[General]\nsettings_theme=sage\nhasCompletedOnboarding=7\nsettings_fontSize=true\n");
        SettingsPreferences prefs(path);
        QCOMPARE(prefs.intValue(QStringLiteral("settings_theme")), std::nullopt);
        QCOMPARE(prefs.boolValue(QStringLiteral("hasCompletedOnboarding")), std::nullopt);
        QCOMPARE(prefs.intValue(QStringLiteral("settings_fontSize")), std::nullopt);
    }

    // A file that cannot be read is moved aside untouched, once, and a fresh file takes its
    // place: the person starts on defaults and what they choose is kept again.
    void unreadableFileIsSetAsideAndAFreshOneUsed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("unterminated section") << QByteArray("[General\nsettings_theme=3\n");
        // The explicit length keeps the bytes after the embedded zero, which a length-less
        // constructor would drop.
        QTest::newRow("binary") << QByteArray("\xff\xfe\x00garbage", 10);
        // Well-formed apart from one stray byte, yet the whole file counts as unreadable, so its
        // hasCompletedOnboarding=true is not kept.
        QTest::newRow("one Latin-1 byte")
            << QByteArray("[General]\nhasCompletedOnboarding=true\nname=caf\xe9\n");
        QTest::newRow("trailing NUL") << QByteArray("[General]\nhasCompletedOnboarding=true\n\0", 40);
    }
    void unreadableFileIsSetAsideAndAFreshOneUsed()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quorvel.conf"));
        writeAll(path, bytes);

        // Expects one warning naming the file and the damaged- name it moves to; QTest fails the
        // test if no such warning arrives.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("could not be read.*Quorvel\\.conf\\.damaged-")));
        {
            SettingsPreferences prefs(path);
            QCOMPARE(prefs.boolValue(QStringLiteral("hasCompletedOnboarding")), std::nullopt);
            QCOMPARE(prefs.intValue(QStringLiteral("settings_theme")), std::nullopt);
            prefs.setBool(QStringLiteral("hasCompletedOnboarding"), true);
        }
        const QStringList aside =
            QDir(dir.path()).entryList({QStringLiteral("Quorvel.conf.damaged-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(dir.filePath(aside[0])), bytes);

        // The next start reads the fresh file and says nothing more.
        SettingsPreferences reopened(path);
        QCOMPARE(reopened.boolValue(QStringLiteral("hasCompletedOnboarding")), std::optional<bool>(true));
        // The fresh file is read without being moved aside, so the list of set-aside files stays
        // as it was.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("Quorvel.conf.damaged-*")}, QDir::Files), aside);
    }

    void failedWriteLeavesFileAsItWas()
    {
        QTemporaryDir dir;
        // The folder cannot be created because a file stands where it should be.
        const QString blocker = dir.filePath(QStringLiteral("Quorvel"));
        writeAll(blocker, "not a folder");
        // Constructing on a path whose folder cannot be made does not throw; only the write does.
        SettingsPreferences prefs(blocker + QStringLiteral("/Quorvel.conf"));
        QVERIFY_THROWS_EXCEPTION(PreferencesError, prefs.setInt(QStringLiteral("settings_theme"), 1));
        QCOMPARE(readAll(blocker), QByteArray("not a folder"));
    }

private:
    QTemporaryDir m_config;
};

QTEST_GUILESS_MAIN(TestSettingsPreferences)
#include "tst_settings_preferences.moc"
