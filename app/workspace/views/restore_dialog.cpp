/*
 * Formats backup copies for display and lets the user pick one: a list with a row per copy, and
 * below it a grid setting the chosen copy's figures beside the current file's. showChosen keeps
 * that grid and the Restore button in step with the list's current item. "Restore" copies the
 * chosen BackupCopy into the shared answer, which askBackupToRestore returns after the dialog is
 * done; any other way out leaves it empty.
 */
#include "workspace/views/restore_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/await_dialog.h"
#include "ui/style.h"

namespace quorvel {

namespace {

// Short weekday name, day without a leading zero, short month name, four-digit year.
const QString dayFormat = QStringLiteral("ddd, d MMM yyyy");

// `name` forms the object names of the two figure labels (for instance "copyTasks" and
// "currentTasks"); `label` is the text shown and read out.
struct FigureRow {
    const char *name;
    QString label;
};

// Row i of this table shows entry i of figureTexts, so the two must keep the same order.
const FigureRow figureRows[] = {
    {"Tasks", QStringLiteral("Tasks")},
    {"Blockers", QStringLiteral("Blockers")},
    {"Projects", QStringLiteral("Projects")},
    {"LastDay", QStringLiteral("Last day with items")},
};

// Tasks, blockers, projects, then the last day, in the order of figureRows.
QStringList figureTexts(const BackupFigures &figures)
{
    return {QString::number(figures.tasks), QString::number(figures.blockers),
            QString::number(figures.projects), lastDayText(figures.lastDayWithItems)};
}

QLabel *label(const QString &text, TextStyleId style, QWidget *parent)
{
    auto *l = plainLabel(text, parent);
    setTextStyle(l, style);
    return l;
}

} // namespace

QString backupDayText(const BackupCopy &copy)
{
    const QString day = copy.date.toString(dayFormat);
    // A copy taken just before a restore carries a note saying so, telling it apart from a plain
    // copy of the same day.
    return copy.beforeRestore ? day + QStringLiteral(" (before a restore)") : day;
}

QString lastDayText(const QString &dateKey)
{
    // A key that is empty or not an ISO date gives "None".
    const QDate day = QDate::fromString(dateKey, Qt::ISODate);
    return day.isValid() ? day.toString(dayFormat) : QStringLiteral("None");
}

QString backupSizeText(qint64 bytes)
{
    // English locale, one decimal and powers of 1024: 1536 bytes reads "1.5 KB".
    return QLocale(QLocale::English).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

RestoreDialog::RestoreDialog(QList<BackupCopy> copies, std::optional<BackupFigures> current,
                             std::shared_ptr<std::optional<BackupCopy>> answer, QWidget *parent)
    : QDialog(parent)
    , m_copies(std::move(copies))
    , m_answer(std::move(answer))
{
    setObjectName(QStringLiteral("restoreDialog"));
    setWindowTitle(QStringLiteral("Restore a backup"));
    setMinimumWidth(560);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    auto *title = label(QStringLiteral("Restore a backup"), TextStyleId::titleLarge, this);
    setTextWeight(title, TextWeight::semibold);
    column->addWidget(title);
    // With no figures for the current file it is taken to be unreadable, and the text says what
    // becomes of it.
    auto *explain = label(current ? QStringLiteral("The current file is saved as a backup of its own first.")
                                  : QStringLiteral("The current file cannot be opened. It is kept beside it, "
                                                   "as it is, under a name starting with tasks-damaged."),
                          TextStyleId::bodyMedium, this);
    explain->setWordWrap(true);
    setTextRole(explain, TextRole::secondary);
    column->addWidget(explain);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("backupList"));
    m_list->setAccessibleName(QStringLiteral("Backups"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list shows only the task count; the preview grid shows all four figures.
    m_list->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Size"), QStringLiteral("Tasks"),
                             QStringLiteral("Last day with items")});
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c)
        m_list->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // Items are added in the order of m_copies, so an item's top-level index is the index of its
    // copy; the Restore handler and showChosen rely on this.
    for (const BackupCopy &copy : std::as_const(m_copies)) {
        auto *item = new QTreeWidgetItem(m_list, {backupDayText(copy), backupSizeText(copy.size),
                                                  QString::number(copy.figures.tasks),
                                                  lastDayText(copy.figures.lastDayWithItems)});
        item->setToolTip(0, plainToolTip(copy.fileName));
        for (int c = 1; c < 4; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    column->addWidget(m_list, 1);

    // What the chosen copy brings back, beside what is there now.
    auto *preview = new QWidget(this);
    preview->setObjectName(QStringLiteral("restorePreview"));
    auto *grid = new QGridLayout(preview);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(4);
    auto *copyHeading = label(QStringLiteral("This copy"), TextStyleId::labelLarge, preview);
    auto *currentHeading = label(QStringLiteral("Current file"), TextStyleId::labelLarge, preview);
    for (QLabel *heading : {copyHeading, currentHeading})
        setTextWeight(heading, TextWeight::semibold);
    grid->addWidget(copyHeading, 0, 1, Qt::AlignRight);
    grid->addWidget(currentHeading, 0, 2, Qt::AlignRight);
    const QStringList currentTexts =
        current ? figureTexts(*current)
                : QStringList(qsizetype(std::size(figureRows)), QStringLiteral("Unreadable"));
    // Row 0 holds the headings, so the figures start at row 1 and read currentTexts at row - 1.
    int row = 1;
    for (const FigureRow &figure : figureRows) {
        auto *name = label(figure.label, TextStyleId::bodyMedium, preview);
        setTextRole(name, TextRole::secondary);
        grid->addWidget(name, row, 0);
        auto *fromCopy = label(QString(), TextStyleId::bodyMedium, preview);
        fromCopy->setObjectName(QStringLiteral("copy") + QLatin1String(figure.name));
        // The figure itself stays the label's name, read out; what it counts is its description.
        fromCopy->setAccessibleDescription(QStringLiteral("This copy, ") + figure.label);
        grid->addWidget(fromCopy, row, 1, Qt::AlignRight);
        // m_copyFigures follows the order of figureRows, which lets showChosen fill it by
        // position.
        m_copyFigures.append(fromCopy);
        auto *now = label(currentTexts.at(row - 1), TextStyleId::bodyMedium, preview);
        now->setObjectName(QStringLiteral("current") + QLatin1String(figure.name));
        now->setAccessibleDescription(QStringLiteral("Current file, ") + figure.label);
        grid->addWidget(now, row, 2, Qt::AlignRight);
        ++row;
    }
    // The name column takes all spare width, pushing both figure columns to the right.
    grid->setColumnStretch(0, 1);
    column->addWidget(preview);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_restore = new QPushButton(QStringLiteral("Restore"), this);
    m_restore->setObjectName(QStringLiteral("confirmRestoreButton"));
    setButtonStyle(m_restore, ButtonStyle::filled);
    // Return must not replace the file by accident.
    for (QPushButton *button : {m_cancel, m_restore}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_restore, &QPushButton::clicked, this, [this] {
        const int chosen = m_list->indexOfTopLevelItem(m_list->currentItem());
        // With an empty list there is no current item, so the click does nothing.
        if (chosen < 0)
            return;
        *m_answer = m_copies.at(chosen);
        accept();
    });
    // Connected before the first row is made current, so that change already fills the preview.
    connect(m_list, &QTreeWidget::currentItemChanged, this, &RestoreDialog::showChosen);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    // Also run directly, for an empty list, where no change signal fires: it clears the copy
    // column and disables Restore.
    showChosen();
}

void RestoreDialog::showChosen()
{
    const int chosen = m_list->indexOfTopLevelItem(m_list->currentItem());
    const QStringList texts =
        chosen >= 0 ? figureTexts(m_copies.at(chosen).figures) : QStringList(m_copyFigures.size());
    for (qsizetype i = 0; i < m_copyFigures.size(); ++i)
        m_copyFigures[i]->setText(texts.at(i));
    m_restore->setEnabled(chosen >= 0);
}

void RestoreDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list gets the focus at once, so the arrow keys move the choice straight away.
    activateWindow();
    m_list->setFocus(Qt::OtherFocusReason);
}

void RestoreDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would press a default button on Return; there is none to press here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Swallowed here so that Return never restores and never reaches the parent.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QCoro::Task<std::optional<BackupCopy>> askBackupToRestore(QWidget *parent, QList<BackupCopy> copies,
                                                          std::optional<BackupFigures> current)
{
    auto answer = std::make_shared<std::optional<BackupCopy>>();
    auto *dialog = new RestoreDialog(std::move(copies), std::move(current), answer, parent);
    co_await awaitDialog(dialog);
    // Empty unless "Restore" ran with a copy chosen.
    co_return *answer;
}

} // namespace quorvel
