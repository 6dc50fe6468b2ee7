/*
 * Stores boolean and integer preferences in an INI file through QSettings. The constructor opens
 * the file; if it fails to parse, or is not NUL-free UTF-8, it is renamed aside. If even that
 * fails, the object is marked unreadable: reads give no value and writes throw. Each write copies
 * every key plus the new one into a ".new" file, syncs it, reads it back, renames it over the
 * original and reopens QSettings on the result.
 */
#include "platform/settings_preferences.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPreferences, "quorvel.host.preferences")

namespace quorvel::host {

namespace {

// Every failed write ends here, so callers learn of it through a PreferencesError rather than a
// return value.
[[noreturn]] void fail(const QString &message)
{
    throw toolkit::PreferencesError(message.toStdString());
}

// Read-only is enough, because fsync needs only a descriptor; on a directory this makes a rename
// inside it durable.
bool fsyncPath(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// QSettings accepts almost any bytes as an empty file, and would then replace them on the
// next write. A file we wrote is always UTF-8 text without NUL bytes.
bool looksLikeText(const QString &path)
{
    QFile file(path);
    // A missing file counts as text: QSettings starts empty and the first write creates the file.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

// Renames `path` to a free name beside it; returns that name, or an empty text.
QString setAside(const QString &path)
{
    const QString stem = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Names run stem, stem-2, and so on up to stem-99; a second failure in the same second gets
    // "-2". If all of these exist, the file stays in place and an empty name is returned.
    for (int n = 1; n < 100; ++n) {
        const QString candidate = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
        // QFile::rename never replaces an existing file.
        if (QFile::exists(candidate))
            continue;
        if (!QFile::rename(path, candidate))
            return {};
        // Syncing the folder makes the rename itself survive a crash.
        fsyncPath(QFileInfo(path).absolutePath());
        return candidate;
    }
    return {};
}

} // namespace

std::shared_ptr<SettingsPreferences> SettingsPreferences::open()
{
    // The native format on Linux is the INI text of ~/.config/Quorvel/Quorvel.conf.
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvel"),
                          QStringLiteral("Quorvel"));
    // Only the path is taken from the probe; the constructor reopens that path in IniFormat.
    return std::make_shared<SettingsPreferences>(probe.fileName());
}

SettingsPreferences::SettingsPreferences(QString filePath)
    : m_filePath(std::move(filePath))
    , m_settings(std::make_unique<QSettings>(m_filePath, QSettings::IniFormat))
{
    if (m_settings->status() == QSettings::NoError && looksLikeText(m_filePath))
        return;
    // Its bytes are kept under a new name for whoever wants to look at them; a fresh file
    // takes its place, so what the person chooses from now on is kept again.
    m_settings.reset();
    const QString aside = setAside(m_filePath);
    if (!aside.isEmpty()) {
        qCWarning(lcPreferences).noquote()
            << "The preferences file" << m_filePath << "could not be read; it was set aside as" << aside
            << "and Quorvel starts on default settings.";
        m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
        return;
    }
    // Where it cannot be moved it is never written over either.
    m_unreadable = true;
    // This QSettings never serves a value: reads return nullopt first, and write() throws before
    // touching the file.
    m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    qCWarning(lcPreferences).noquote()
        << "The preferences file" << m_filePath
        << "could not be read nor set aside; it is left as it is and Quorvel runs on default settings.";
}

std::optional<bool> SettingsPreferences::boolValue(const QString &key) const
{
    if (m_unreadable)
        return std::nullopt;
    const QVariant value = m_settings->value(key);
    // Values read back from the INI text are strings, so "true" and "false" are matched literally;
    // anything else, such as "1", gives no value.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<qint64> SettingsPreferences::intValue(const QString &key) const
{
    if (m_unreadable)
        return std::nullopt;
    const QVariant value = m_settings->value(key);
    // A bool is refused, so true never reads as 1, and an absent key is invalid. For example "42"
    // parses, while "4.2" fails toLongLong and gives no value.
    if (!value.isValid() || value.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

void SettingsPreferences::setBool(const QString &key, bool value)
{
    write(key, value);
}

void SettingsPreferences::setInt(const QString &key, qint64 value)
{
    write(key, value);
}

void SettingsPreferences::write(const QString &key, const QVariant &value)
{
    if (m_unreadable)
        fail(QStringLiteral("The preferences file %1 could not be read earlier, so it is not written")
                 .arg(m_filePath));

    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath()))
        fail(QStringLiteral("The preferences folder %1 could not be created").arg(info.absolutePath()));

    // Write everything to a temporary file beside the real one, then check it.
    const QString tempPath = m_filePath + QStringLiteral(".new");
    // A leftover temporary from an earlier failed write is removed, so its keys cannot mix into
    // this one.
    QFile::remove(tempPath);
    {
        QSettings temp(tempPath, QSettings::IniFormat);
        const QStringList keys = m_settings->allKeys();
        for (const QString &existing : keys)
            temp.setValue(existing, m_settings->value(existing));
        temp.setValue(key, value);
        temp.sync();
        if (temp.status() != QSettings::NoError) {
            QFile::remove(tempPath);
            fail(QStringLiteral("The preferences could not be written to %1").arg(m_filePath));
        }
    }
    bool verified = fsyncPath(tempPath);
    if (verified) {
        QSettings readBack(tempPath, QSettings::IniFormat);
        // The new key is compared as text because the read-back value is a string; setInt(k, 7)
        // passes when it reads back "7". Every other key must equal its current value.
        verified =
            readBack.status() == QSettings::NoError && readBack.value(key).toString() == value.toString();
        const QStringList keys = m_settings->allKeys();
        for (const QString &existing : keys) {
            if (!verified)
                break;
            if (existing != key)
                verified = readBack.value(existing) == m_settings->value(existing);
        }
    }
    if (!verified) {
        QFile::remove(tempPath);
        fail(
            QStringLiteral("The preferences could not be written to %1 (is the disk full?)").arg(m_filePath));
    }
    // On POSIX the rename replaces the target atomically, so the real file is always either the
    // old one or the checked new one.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(m_filePath).constData()) !=
        0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tempPath);
        fail(QStringLiteral("The preferences file %1 could not be replaced: %2").arg(m_filePath, reason));
    }
    fsyncPath(info.absolutePath());
    // Reopens on the renamed file, so later reads and the next write's copy see what is on disk.
    m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
}

} // namespace quorvel::host
