/*
 * Declares the bus identity of the program and the two classes that use it. ApplicationActivation
 * is exported at the object path to answer org.freedesktop.Application calls. DBusSingleInstance
 * owns the application id as a bus name.
 */
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include "platform/single_instance.h"

namespace quorvel::host {

inline const QString applicationId = QStringLiteral("app.quorvel.Quorvel");
// The path is the application id with dots turned into slashes and a leading slash added.
inline const QString applicationObjectPath = QStringLiteral("/app/quorvel/Quorvel");

// The org.freedesktop.Application interface a launcher or a second start calls.
class ApplicationActivation final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationActivation(std::function<void()> onActivate, QObject *parent = nullptr)
        : QObject(parent)
        , m_onActivate(std::move(onActivate))
    {
    }

public Q_SLOTS:
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(const QString &name, const QVariantList &parameter, const QVariantMap &platformData);

private:
    std::function<void()> m_onActivate;
};

class DBusSingleInstance final : public SingleInstance {
public:
    explicit DBusSingleInstance(QDBusConnection bus, QString serviceName = applicationId,
                                QString objectPath = applicationObjectPath);
    ~DBusSingleInstance() override;

    Claim claim(std::function<void()> onActivate) override;
    bool activatePrimary() override;

private:
    QDBusConnection m_bus;
    QString m_serviceName;
    QString m_objectPath;
    // Non-null only while this process owns the name as primary; the destructor relies on it to
    // decide what to unregister.
    std::unique_ptr<ApplicationActivation> m_activation;
};

} // namespace quorvel::host
