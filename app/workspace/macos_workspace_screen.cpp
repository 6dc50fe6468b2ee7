#include "workspace/macos_workspace_screen.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include "database/app_database.h"

namespace quorvel {

MacosWorkspaceScreen::MacosWorkspaceScreen(const AppContext &context, QWidget *parent)
    : QWidget(parent), m_context(context),
      m_database(std::make_unique<AppDatabase>(AppDatabase::openConnection(
          context.plugins->documentsFolderPtr(), context.plugins->clockPtr())))
{
    setObjectName(QStringLiteral("workspaceScreen"));
    auto *layout = new QVBoxLayout(this);
    auto *progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("loadingIndicator"));
    progress->setRange(0, 0);
    progress->setMaximumWidth(160);
    layout->addWidget(progress, 0, Qt::AlignCenter);
}

MacosWorkspaceScreen::~MacosWorkspaceScreen() = default;

} // namespace quorvel
