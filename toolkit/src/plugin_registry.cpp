/*
 * Holds one shared instance of each platform service: documents folder, preferences, URL opener,
 * alert sound, clock and system resume source. Each starts as a built-in fallback and can be
 * replaced through its register function. Each register function runs its factory through
 * registerWith, which installs the result only if the factory returns non-null without throwing.
 * Otherwise registerWith logs under "quorvel.plugins", returns false and keeps the previous
 * instance. InMemoryPreferences keeps bools and integers in one map of tagged values, so each
 * getter answers only for the kind that was stored.
 */
#include "quorvel/toolkit/plugin_registry.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcPlugins, "quorvel.plugins")

namespace quorvel::toolkit {

DocumentsFolder::~DocumentsFolder() = default;
Preferences::~Preferences() = default;
UrlOpener::~UrlOpener() = default;
AlertSound::~AlertSound() = default;
Clock::~Clock() = default;

SystemResumeSource::SystemResumeSource(QObject *parent)
    : QObject(parent)
{
}

SystemResumeSource::~SystemResumeSource() = default;

namespace {

class UnavailableDocumentsFolder final : public DocumentsFolder {
public:
    // Until a real folder is registered, asking for the path throws PlatformError rather than
    // returning an empty one.
    QString documentsPath() const override { throw PlatformError("The documents folder is not available"); }
};

class NullUrlOpener final : public UrlOpener {
public:
    // The fallback opener reports every URL as unopenable and opens none.
    bool canOpen(const QUrl &) const override { return false; }
    bool open(const QUrl &) override { return false; }
};

class SilentAlertSound final : public AlertSound {
public:
    void play() override {}
};

template<typename T>
bool registerWith(std::shared_ptr<T> &slot, const std::function<std::shared_ptr<T>()> &factory,
                  const char *name)
{
    try {
        std::shared_ptr<T> plugin = factory();
        // Routed through the same catch and log as a throwing factory, so registration never
        // stores null in a slot.
        if (!plugin)
            throw std::runtime_error("the factory returned nothing");
        // The slot is assigned only after the factory has succeeded; on any failure it keeps its
        // earlier instance.
        slot = std::move(plugin);
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcPlugins).noquote() << "Failed to register plug-in" << name << ":" << e.what();
    } catch (...) {
        qCWarning(lcPlugins).noquote() << "Failed to register plug-in" << name;
    }
    return false;
}

} // namespace

// Every slot starts filled, so the registry can be used before any register call.
PluginRegistry::PluginRegistry()
    : m_documents(std::make_shared<UnavailableDocumentsFolder>())
    , m_preferences(std::make_shared<InMemoryPreferences>())
    , m_urlOpener(std::make_shared<NullUrlOpener>())
    , m_alertSound(std::make_shared<SilentAlertSound>())
    , m_clock(std::make_shared<SystemClock>())
    , m_systemResume(std::make_shared<SystemResumeSource>())
{
}

PluginRegistry::~PluginRegistry() = default;

bool PluginRegistry::registerDocumentsFolder(const std::function<std::shared_ptr<DocumentsFolder>()> &factory)
{
    return registerWith(m_documents, factory, "documents folder");
}

bool PluginRegistry::registerPreferences(const std::function<std::shared_ptr<Preferences>()> &factory)
{
    return registerWith(m_preferences, factory, "preferences");
}

bool PluginRegistry::registerUrlOpener(const std::function<std::shared_ptr<UrlOpener>()> &factory)
{
    return registerWith(m_urlOpener, factory, "url opener");
}

bool PluginRegistry::registerAlertSound(const std::function<std::shared_ptr<AlertSound>()> &factory)
{
    return registerWith(m_alertSound, factory, "alert sound");
}

bool PluginRegistry::registerClock(const std::function<std::shared_ptr<Clock>()> &factory)
{
    return registerWith(m_clock, factory, "clock");
}

bool PluginRegistry::registerSystemResume(const std::function<std::shared_ptr<SystemResumeSource>()> &factory)
{
    return registerWith(m_systemResume, factory, "system resume");
}

QDateTime SystemClock::now() const
{
    // Local time, as given by QDateTime::currentDateTime.
    return QDateTime::currentDateTime();
}

std::optional<bool> InMemoryPreferences::boolValue(const QString &key) const
{
    const auto it = m_values.find(key);
    // A key written with setInt reads as absent here, and a bool reads as absent in intValue:
    // after setInt("k", 1), boolValue("k") gives nullopt.
    if (it == m_values.end() || !it->second.isBool)
        return std::nullopt;
    // Bools are kept in the shared number field as 1 or 0.
    return it->second.number != 0;
}

std::optional<qint64> InMemoryPreferences::intValue(const QString &key) const
{
    const auto it = m_values.find(key);
    if (it == m_values.end() || it->second.isBool)
        return std::nullopt;
    return it->second.number;
}

void InMemoryPreferences::setBool(const QString &key, bool value)
{
    // With m_failWrites set, both setters throw PreferencesError before touching the map, so the
    // earlier value stays.
    if (m_failWrites)
        throw PreferencesError("preferences write failed");
    // Overwrites both the kind and the value, so a key earlier set with setInt becomes a bool.
    m_values[key] = Value{true, value ? 1 : 0};
}

void InMemoryPreferences::setInt(const QString &key, qint64 value)
{
    if (m_failWrites)
        throw PreferencesError("preferences write failed");
    m_values[key] = Value{false, value};
}

bool InMemoryPreferences::contains(const QString &key) const
{
    // True for a key of either kind.
    return m_values.find(key) != m_values.end();
}

} // namespace quorvel::toolkit
