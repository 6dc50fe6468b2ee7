#pragma once

#include <QSettings>
#include <QString>

#include <memory>

#include "quorvel/toolkit/plugins.h"

namespace quorvel::host {

// The user's preferences in QSettings' file (organisation and application "Quorvel").
//
// QSettings alone can replace a good file with a truncated one on a full disk and still
// report success, and overwrites a file it could not parse. So every write goes to a
// temporary file that is synced, read back and checked before it atomically replaces the
// real one. A file that did not parse is never written: it is renamed aside
// ("Quorvel.conf.damaged-<time>") and a fresh file is used in its place.
class SettingsPreferences final : public toolkit::Preferences {
public:
    // The standard location for this user.
    static std::shared_ptr<SettingsPreferences> open();
    // A given file (tests).
    explicit SettingsPreferences(QString filePath);

    std::optional<bool> boolValue(const QString &key) const override;
    std::optional<qint64> intValue(const QString &key) const override;
    void setBool(const QString &key, bool value) override;
    void setInt(const QString &key, qint64 value) override;

    const QString &filePath() const { return m_filePath; }
    // True when the file could not be read and could not be set aside either: it is kept
    // as it is, and writes are refused so it is never replaced.
    bool isReadOnlyBecauseUnreadable() const { return m_unreadable; }

private:
    void write(const QString &key, const QVariant &value);

    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
    bool m_unreadable = false;
};

} // namespace quorvel::host
