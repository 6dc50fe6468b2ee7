#pragma once

#include <functional>
#include <map>
#include <memory>

#include "quorvel/toolkit/plugins.h"
#include "quorvel/toolkit/toolkit_export.h"

namespace quorvel::toolkit {

// Holds the platform services for one engine. Every slot always holds something:
// a service that failed to register leaves a null fallback that keeps App running.
class QUORVEL_TOOLKIT_EXPORT PluginRegistry final {
public:
    PluginRegistry();
    ~PluginRegistry();
    PluginRegistry(const PluginRegistry &) = delete;
    PluginRegistry &operator=(const PluginRegistry &) = delete;

    // Each register function runs the factory; a throwing factory is reported on the
    // console ("quorvel.plugins") and the fallback stays in place. Returns success.
    bool registerDocumentsFolder(const std::function<std::shared_ptr<DocumentsFolder>()> &factory);
    bool registerPreferences(const std::function<std::shared_ptr<Preferences>()> &factory);
    bool registerUrlOpener(const std::function<std::shared_ptr<UrlOpener>()> &factory);
    bool registerAlertSound(const std::function<std::shared_ptr<AlertSound>()> &factory);
    bool registerClock(const std::function<std::shared_ptr<Clock>()> &factory);
    bool registerSystemResume(const std::function<std::shared_ptr<SystemResumeSource>()> &factory);

    DocumentsFolder &documentsFolder() const { return *m_documents; }
    Preferences &preferences() const { return *m_preferences; }
    UrlOpener &urlOpener() const { return *m_urlOpener; }
    AlertSound &alertSound() const { return *m_alertSound; }
    Clock &clock() const { return *m_clock; }
    SystemResumeSource &systemResume() const { return *m_systemResume; }

    std::shared_ptr<DocumentsFolder> documentsFolderPtr() const { return m_documents; }
    std::shared_ptr<Preferences> preferencesPtr() const { return m_preferences; }
    std::shared_ptr<Clock> clockPtr() const { return m_clock; }
    std::shared_ptr<SystemResumeSource> systemResumePtr() const { return m_systemResume; }
    std::shared_ptr<UrlOpener> urlOpenerPtr() const { return m_urlOpener; }

private:
    std::shared_ptr<DocumentsFolder> m_documents;
    std::shared_ptr<Preferences> m_preferences;
    std::shared_ptr<UrlOpener> m_urlOpener;
    std::shared_ptr<AlertSound> m_alertSound;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<SystemResumeSource> m_systemResume;
};

// Fallbacks and simple implementations, usable by the host and by tests.
class QUORVEL_TOOLKIT_EXPORT SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

class QUORVEL_TOOLKIT_EXPORT InMemoryPreferences final : public Preferences {
public:
    std::optional<bool> boolValue(const QString &key) const override;
    std::optional<qint64> intValue(const QString &key) const override;
    void setBool(const QString &key, bool value) override;
    void setInt(const QString &key, qint64 value) override;
    // Tests can make the next writes fail.
    void setFailWrites(bool fail) { m_failWrites = fail; }
    bool contains(const QString &key) const;

private:
    struct Value {
        bool isBool = false;
        qint64 number = 0;
    };
    std::map<QString, Value> m_values;
    bool m_failWrites = false;
};

} // namespace quorvel::toolkit
