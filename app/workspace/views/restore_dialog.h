#pragma once

#include <QDialog>
#include <QList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "database/backup_copy.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace quorvel {

// "Restore…": the verified copies (date, size, tasks, last day with items), newest first, and
// for the chosen one what it brings back beside what the current file holds. Only "Restore"
// restores; Cancel, Escape and closing the window change nothing.
class RestoreDialog final : public QDialog {
    Q_OBJECT
public:
    // `current` is empty when the current file cannot be opened.
    // `answer` receives the chosen copy when "Restore" is pressed; it stays empty otherwise.
    RestoreDialog(QList<BackupCopy> copies, std::optional<BackupFigures> current,
                  std::shared_ptr<std::optional<BackupCopy>> answer, QWidget *parent);

    QTreeWidget *list() const { return m_list; }
    QPushButton *restoreButton() const { return m_restore; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showChosen();

    QList<BackupCopy> m_copies;
    std::shared_ptr<std::optional<BackupCopy>> m_answer;
    QTreeWidget *m_list;
    // The chosen copy's figures, then the current file's: tasks, blockers, projects, last day.
    QList<QLabel *> m_copyFigures;
    QPushButton *m_cancel;
    QPushButton *m_restore;
};

// Shows the dialog window-modal over `parent` and yields the copy to restore, or none.
QCoro::Task<std::optional<BackupCopy>> askBackupToRestore(QWidget *parent, QList<BackupCopy> copies,
                                                          std::optional<BackupFigures> current);

// How the page and the dialog write a copy's day and size.
QString backupDayText(const BackupCopy &copy);
QString lastDayText(const QString &dateKey);
QString backupSizeText(qint64 bytes);

} // namespace quorvel
