#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

#include "quorvel/toolkit/toolkit_export.h"

namespace quorvel::toolkit {

// Platform services App needs. The host registers real implementations; tests register fakes.

class QUORVEL_TOOLKIT_EXPORT DocumentsFolder {
public:
    virtual ~DocumentsFolder();
    // The application's documents folder; throws PlatformError when it cannot be determined.
    virtual QString documentsPath() const = 0;
};

class QUORVEL_TOOLKIT_EXPORT PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Per-user key-value preferences with boolean and integer values.
class QUORVEL_TOOLKIT_EXPORT Preferences {
public:
    virtual ~Preferences();
    virtual std::optional<bool> boolValue(const QString &key) const = 0;
    virtual std::optional<qint64> intValue(const QString &key) const = 0;
    // Writes throw PreferencesError when the value could not be stored durably.
    virtual void setBool(const QString &key, bool value) = 0;
    virtual void setInt(const QString &key, qint64 value) = 0;
};

class QUORVEL_TOOLKIT_EXPORT UrlOpener {
public:
    virtual ~UrlOpener();
    virtual bool canOpen(const QUrl &url) const = 0;
    virtual bool open(const QUrl &url) = 0;
};

class QUORVEL_TOOLKIT_EXPORT AlertSound {
public:
    virtual ~AlertSound();
    // Fire and forget: failures are swallowed by the implementation.
    virtual void play() = 0;
};

class QUORVEL_TOOLKIT_EXPORT Clock {
public:
    virtual ~Clock();
    // The current local date-time.
    virtual QDateTime now() const = 0;
};

// Tells when the machine wakes from sleep: timers measure time the machine was awake, so
// whatever waits for a moment of the wall clock must look again then. This base never
// signals; it stands in where the system offers no such notice.
class QUORVEL_TOOLKIT_EXPORT SystemResumeSource : public QObject {
    Q_OBJECT
public:
    explicit SystemResumeSource(QObject *parent = nullptr);
    ~SystemResumeSource() override;

Q_SIGNALS:
    void systemResumed();
};

class QUORVEL_TOOLKIT_EXPORT PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quorvel::toolkit
