/*
 * Hosts an app loaded from a shared library inside a widget. start() resolves the library's entry
 * symbol, builds an Engine from the controller's messenger and plug-in registry, and lets the
 * entry create the root widget, which then fills a margin-free vertical layout.
 */
#include "quorvel/toolkit/view_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QVBoxLayout>

namespace quorvel::toolkit {

ViewController::ViewController(QString appLibraryPath, QWidget *parent)
    : QWidget(parent)
    , m_libraryPath(std::move(appLibraryPath))
    , m_messenger(new Messenger(this))
{
    setObjectName(QStringLiteral("quorvelViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

ViewController::~ViewController()
{
    // App's widgets must go before the messenger and plug-ins they use.
    delete m_root;
    m_root = nullptr;
}

QString ViewController::defaultAppLibraryPath()
{
    // For an executable in a bin folder, this resolves to libquorvel-app.so in the sibling lib
    // folder.
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../lib/libquorvel-app.so"));
}

bool ViewController::start(QString *error)
{
    // Once a root exists, start() returns true without loading again.
    if (m_root)
        return true;
    // The library stays loaded for the life of the process: App's code is in use until exit.
    QLibrary library(m_libraryPath);
    library.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    // resolve loads the library if needed and returns null if either loading or the lookup fails;
    // errorString covers both.
    auto entry = reinterpret_cast<AppEntryFunction>(library.resolve(appEntrySymbol));
    if (!entry) {
        if (error)
            *error =
                QStringLiteral("Could not load App from %1: %2").arg(m_libraryPath, library.errorString());
        return false;
    }
    m_engine = std::make_unique<Engine>(Engine{*m_messenger, m_plugins});
    m_root = entry(m_engine.get(), this);
    // m_root stays null, so a later start() tries again and builds a new Engine.
    if (!m_root) {
        if (error)
            *error = QStringLiteral("App did not create its root view");
        return false;
    }
    layout()->addWidget(m_root);
    return true;
}

} // namespace quorvel::toolkit
