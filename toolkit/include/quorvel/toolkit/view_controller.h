#pragma once

#include <QString>
#include <QWidget>

#include <memory>

#include "quorvel/toolkit/engine.h"
#include "quorvel/toolkit/messenger.h"
#include "quorvel/toolkit/plugin_registry.h"
#include "quorvel/toolkit/toolkit_view_export.h"

namespace quorvel::toolkit {

// Hosts App: owns the engine (messenger and plug-ins), loads App's library and shows the
// root view App returns. The host registers plug-ins and channel handlers on it, then
// calls start().
class QUORVEL_TOOLKIT_VIEW_EXPORT ViewController final : public QWidget {
    Q_OBJECT
public:
    explicit ViewController(QString appLibraryPath = defaultAppLibraryPath(), QWidget *parent = nullptr);
    ~ViewController() override;

    PluginRegistry &plugins() { return m_plugins; }
    Messenger &messenger() { return *m_messenger; }

    // Loads App and runs its start-up. Returns false and fills *error when App cannot be
    // loaded or has no entry.
    bool start(QString *error = nullptr);

    QWidget *rootView() const { return m_root; }

    static QString defaultAppLibraryPath();

private:
    QString m_libraryPath;
    PluginRegistry m_plugins;
    Messenger *m_messenger;
    std::unique_ptr<Engine> m_engine;
    QWidget *m_root = nullptr;
};

} // namespace quorvel::toolkit
