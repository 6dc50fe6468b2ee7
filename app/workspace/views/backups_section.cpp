/*
 * Builds the settings page's backup panel and runs its three actions as detached coroutines:
 * listing the copies to show the newest one, taking a backup, and restoring one. Each coroutine
 * holds a QPointer to the section and checks it after every co_await, because the widget can be
 * destroyed while the workspace works; m_workspace is also a QPointer and is rechecked before use.
 * backUpNow and restore share one busy flag, so a press while either runs returns at once. Results
 * and errors reach the status label through showStatus, whose flag picks the error or secondary
 * text role.
 */
#include "workspace/views/backups_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "quorvel/toolkit/async.h"
#include "ui/busy_indicator.h"
#include "ui/style.h"
#include "workspace/views/restore_dialog.h"
#include "workspace/workspace_state.h"

namespace quorvel {

namespace {

// Shown before the first listing ends, when no copy is dated on or before today, and by restore
// when there is nothing to restore.
const QString noBackupText = QStringLiteral("No backup yet");

QString lastBackupText(const BackupCopy &copy)
{
    return QStringLiteral("Last backup: ") + backupDayText(copy);
}

} // namespace

// The buttons and the workspace's backupsChanged signal start coroutines detached, so a click or a
// signal returns at once and the work finishes later.
BackupsSection::BackupsSection(WorkspaceState &workspace, const ThemeProvider &theme, QWidget *parent)
    : QWidget(parent)
    , m_workspace(&workspace)
{
    setObjectName(QStringLiteral("backupsSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *title = plainLabel(QStringLiteral("Backups"), this);
    setTextStyle(title, TextStyleId::titleMedium);
    setTextWeight(title, TextWeight::semibold);
    layout->addWidget(title);

    m_lastBackup = plainLabel(this);
    m_lastBackup->setObjectName(QStringLiteral("lastBackupLabel"));
    setTextStyle(m_lastBackup, TextStyleId::bodyMedium);
    layout->addWidget(m_lastBackup);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_backUpNow = new QPushButton(QStringLiteral("Back up now"), this);
    m_backUpNow->setObjectName(QStringLiteral("backUpNowButton"));
    m_restore = new QPushButton(QStringLiteral("Restore\u2026"), this);
    m_restore->setObjectName(QStringLiteral("restoreButton"));
    // With autoDefault off, a focused button does not become a dialog's default button.
    for (QPushButton *button : {m_backUpNow, m_restore}) {
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        row->addWidget(button);
    }
    m_progress = new BusyIndicator(theme, this);
    m_progress->setObjectName(QStringLiteral("backupProgress"));
    m_progress->setAccessibleName(QStringLiteral("Working"));
    // Retaining the size when hidden keeps the buttons from shifting as the indicator appears and
    // disappears with the busy state.
    QSizePolicy keepRoom = m_progress->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keepRoom);
    m_progress->hide();
    row->addWidget(m_progress);
    row->addStretch(1);
    layout->addLayout(row);

    m_status = plainLabel(this);
    m_status->setObjectName(QStringLiteral("backupStatus"));
    m_status->setWordWrap(true);
    // Selectable, so an error message can be copied out of the label.
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextStyle(m_status, TextStyleId::bodySmall);
    m_status->hide();
    layout->addWidget(m_status);

    connect(m_backUpNow, &QPushButton::clicked, this,
            [this] { toolkit::startDetached(backUpNow(), "Back up now"); });
    connect(m_restore, &QPushButton::clicked, this, [this] { toolkit::startDetached(restore(), "Restore"); });
    connect(&workspace, &WorkspaceState::backupsChanged, this,
            [this] { toolkit::startDetached(showNewest(), "Listing the backups"); });

    // The placeholder stands until the listing below completes.
    m_lastBackup->setText(noBackupText);
    toolkit::startDetached(showNewest(), "Listing the backups");
}

// Shows the newest copy dated on or before the workspace's today, with the workspace's last backup
// failure, when there is one, on a second line. A listing that throws replaces the whole text with
// the error. Nothing is drawn if the section or the workspace went away during the await.
QCoro::Task<> BackupsSection::showNewest()
{
    QPointer<BackupsSection> self(this);
    if (!m_workspace)
        co_return;
    QList<BackupCopy> copies;
    QString problem;
    try {
        // A thrown error is kept as text and shown in the label below instead of being passed on.
        copies = co_await m_workspace->listBackups();
    } catch (const std::exception &error) {
        problem = QString::fromUtf8(error.what());
    }
    if (!self || !m_workspace)
        co_return;
    if (!problem.isEmpty()) {
        m_lastBackup->setText(QStringLiteral("The backups could not be read: ") + problem);
    } else {
        // Today is the upper bound, so a copy dated later than the workspace's today is not taken
        // as the newest.
        const std::optional<BackupCopy> newest = backups::newestNotAfter(copies, m_workspace->today());
        QString text = newest ? lastBackupText(*newest) : noBackupText;
        if (!m_workspace->backupFailure().isEmpty())
            text += QLatin1Char('\n') + m_workspace->backupFailure();
        m_lastBackup->setText(text);
    }
}

// Refused while another backup or restore runs. On success the status gives the copy's task count
// and its size as backupSizeText formats it; on failure it gives the exception's message in the
// error role. Either way the busy state ends, unless the section was destroyed during the await.
QCoro::Task<> BackupsSection::backUpNow()
{
    QPointer<BackupsSection> self(this);
    if (!m_workspace || isBusy())
        co_return;
    setBusy(true);
    showStatus(QStringLiteral("Backing up\u2026"), false);
    try {
        const BackupCopy copy = co_await m_workspace->backUpNow();
        if (!self)
            co_return;
        showStatus(QStringLiteral("Backed up and verified: %1 tasks, %2.")
                       .arg(copy.figures.tasks)
                       .arg(backupSizeText(copy.size)),
                   false);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        showStatus(QStringLiteral("The backup failed: ") + QString::fromUtf8(error.what()), true);
    }
    setBusy(false);
}

// Lists the copies, reads the current file's figures where it can, lets the user choose in the
// restore dialog, then restores the chosen path. Whether the figures were read decides the closing
// sentence: read means the replaced file was kept as a backup, unread means a damaged file was
// kept beside it. A warning returned by the restore is appended and turns the status into an
// error. Cancelling the dialog ends the busy state and leaves the status as it was.
QCoro::Task<> BackupsSection::restore()
{
    QPointer<BackupsSection> self(this);
    if (!m_workspace || isBusy())
        co_return;
    setBusy(true);
    QList<BackupCopy> copies;
    std::optional<BackupFigures> current;
    try {
        copies = co_await m_workspace->listBackups();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        showStatus(QStringLiteral("The backups could not be read: ") + QString::fromUtf8(error.what()), true);
        setBusy(false);
        co_return;
    }
    if (!self || !m_workspace)
        co_return;
    try {
        // A file that does not open is what a restore is for: its figures are then unknown.
        const BackupFigures figures = co_await m_workspace->currentFigures();
        current = figures;
    } catch (const std::exception &) {
    }
    if (!self || !m_workspace)
        co_return;
    // Checked only after both reads, so the dialog never opens with an empty list.
    if (copies.isEmpty()) {
        showStatus(noBackupText, false);
        setBusy(false);
        co_return;
    }
    const std::optional<BackupCopy> chosen = co_await askBackupToRestore(this, copies, current);
    if (!self)
        co_return;
    if (!chosen || !m_workspace) {
        setBusy(false);
        co_return;
    }
    showStatus(QStringLiteral("Restoring\u2026"), false);
    try {
        const QString warning = co_await m_workspace->restoreBackup(chosen->path);
        if (!self)
            co_return;
        QString text = QStringLiteral("Restored the copy of %1. ").arg(backupDayText(*chosen)) +
                       (current ? QStringLiteral("The file it replaced was saved as a backup.")
                                : QStringLiteral("The damaged file was kept beside it."));
        if (!warning.isEmpty())
            text += QLatin1Char(' ') + warning;
        showStatus(text, !warning.isEmpty());
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        showStatus(QString::fromUtf8(error.what()), true);
    }
    setBusy(false);
}

// Only the indicator's visibility follows the flag; leaving the busy state emits idle after the
// indicator is hidden.
void BackupsSection::setBusy(bool busy)
{
    // The buttons stay enabled, so the keyboard focus stays where it was; a press while busy
    // does nothing.
    m_busy = busy;
    m_progress->setVisible(busy);
    if (!busy)
        Q_EMIT idle();
}

// The label stays hidden until the first status; from then on it shows the latest one.
void BackupsSection::showStatus(const QString &text, bool error)
{
    m_status->setText(text);
    setTextRole(m_status, error ? TextRole::error : TextRole::secondary);
    m_status->setVisible(true);
}

} // namespace quorvel
