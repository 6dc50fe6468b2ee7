#pragma once

#include <QWidget>

#include "main/app_context.h"

namespace quorvel {

class Navigator;

// The root view: chooses the first screen once per run, applies the theme and owns the
// page stack.
class MyApp final : public QWidget {
    Q_OBJECT
public:
    static inline const QString applicationTitle = QStringLiteral("Zelvorant");

    MyApp(AppContext context, bool hasCompletedOnboarding, QWidget *parent = nullptr);

    Navigator *navigator() const { return m_navigator; }
    const AppContext &context() const { return m_context; }

private:
    void applyTheme();

    AppContext m_context;
    Navigator *m_navigator;
};

} // namespace quorvel
