#pragma once

#include <QWidget>

#include <memory>

#include "main/app_context.h"

namespace quorvel {

class AppDatabase;

// The main screen. It owns the store for as long as it exists.
class MacosWorkspaceScreen final : public QWidget {
    Q_OBJECT
public:
    explicit MacosWorkspaceScreen(const AppContext &context, QWidget *parent = nullptr);
    ~MacosWorkspaceScreen() override;

private:
    AppContext m_context;
    std::unique_ptr<AppDatabase> m_database;
};

} // namespace quorvel
