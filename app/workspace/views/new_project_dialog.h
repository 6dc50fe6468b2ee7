#pragma once

#include <QDialog>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;

namespace quorvel {

// "New project": a name field with the hint "Project name", which has the keyboard focus at
// once, "Cancel" and the filled "Create". Only "Create" creates: Return in the field does not.
class NewProjectDialog final : public QDialog {
    Q_OBJECT
public:
    // `answer` receives the trimmed name when "Create" is pressed; it stays empty otherwise.
    NewProjectDialog(std::shared_ptr<std::optional<QString>> answer, QWidget *parent);

    QLineEdit *nameField() const { return m_name; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<std::optional<QString>> m_answer;
    QLineEdit *m_name;
    QPushButton *m_cancel;
    QPushButton *m_create;
};

// Shows the dialog window-modal over `parent` and yields the trimmed name on "Create", none
// on every other way out (Cancel, Escape, closing it, the parent going away).
QCoro::Task<std::optional<QString>> askNewProjectName(QWidget *parent);

} // namespace quorvel
