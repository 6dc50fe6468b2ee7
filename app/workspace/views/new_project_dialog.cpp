/*
 * Builds the dialog: "Create" writes the trimmed name into the shared answer and accepts, while
 * "Cancel" rejects and leaves the answer empty. askNewProjectName makes the answer, hands it to
 * the dialog and keeps a reference of its own, so it reads the result once awaitDialog finishes,
 * whether or not the dialog still exists.
 */
#include "workspace/views/new_project_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/await_dialog.h"
#include "ui/style.h"

namespace quorvel {

NewProjectDialog::NewProjectDialog(std::shared_ptr<std::optional<QString>> answer, QWidget *parent)
    : QDialog(parent)
    , m_answer(std::move(answer))
{
    setObjectName(QStringLiteral("newProjectDialog"));
    setWindowTitle(QStringLiteral("New project"));
    setMinimumWidth(360);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);
    auto *title = plainLabel(QStringLiteral("New project"), this);
    title->setObjectName(QStringLiteral("newProjectTitle"));
    setTextStyle(title, TextStyleId::titleLarge);
    setTextWeight(title, TextWeight::semibold);
    column->addWidget(title);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("projectNameField"));
    m_name->setPlaceholderText(QStringLiteral("Project name"));
    m_name->setAccessibleName(QStringLiteral("Project name"));
    column->addWidget(m_name);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_create = new QPushButton(QStringLiteral("Create"), this);
    m_create->setObjectName(QStringLiteral("createButton"));
    setButtonStyle(m_create, ButtonStyle::filled);
    // Neither is the default: Return must not create.
    for (QPushButton *button : {m_cancel, m_create}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, this, [this] {
        *m_answer = m_name->text().trimmed();
        accept();
    });
}

void NewProjectDialog::showEvent(QShowEvent *event)
{
    // The base class runs first, so the window is already shown when it is activated and the field
    // is focused.
    QDialog::showEvent(event);
    // Typing goes into the name at once, also where no window manager hands out the focus.
    activateWindow();
    m_name->setFocus(Qt::OtherFocusReason);
}

void NewProjectDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would press a default button on Return; there is none to press here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting it keeps the key from reaching the parent, which could act on it.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QCoro::Task<std::optional<QString>> askNewProjectName(QWidget *parent)
{
    auto answer = std::make_shared<std::optional<QString>>();
    auto *dialog = new NewProjectDialog(answer, parent);
    co_await awaitDialog(dialog);
    // Still empty unless "Create" ran before the dialog closed.
    co_return *answer;
}

} // namespace quorvel
