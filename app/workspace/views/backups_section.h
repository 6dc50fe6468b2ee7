#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

class QLabel;
class QPushButton;

namespace quorvel {

class BusyIndicator;
class ThemeProvider;
class WorkspaceState;

// The settings page's "Backups": the newest verified copy's day, "Back up now" and
// "Restore…". It reaches the store only through the workspace, and redraws when the
// workspace says its copies or its file changed.
class BackupsSection final : public QWidget {
    Q_OBJECT
public:
    BackupsSection(WorkspaceState &workspace, const ThemeProvider &theme, QWidget *parent = nullptr);

    QLabel *lastBackup() const { return m_lastBackup; }
    QLabel *status() const { return m_status; }
    QPushButton *backUpNowButton() const { return m_backUpNow; }
    QPushButton *restoreButton() const { return m_restore; }
    // True while a backup or a restore runs (from the press to its result).
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    // A backup or restore ended; the status says how.
    void idle();

private:
    QCoro::Task<> showNewest();
    QCoro::Task<> backUpNow();
    QCoro::Task<> restore();
    void setBusy(bool busy);
    void showStatus(const QString &text, bool error);

    QPointer<WorkspaceState> m_workspace;
    QLabel *m_lastBackup;
    QLabel *m_status;
    BusyIndicator *m_progress;
    QPushButton *m_backUpNow;
    QPushButton *m_restore;
    bool m_busy = false;
};

} // namespace quorvel
