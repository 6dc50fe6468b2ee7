#pragma once

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "ui/sheet_frame.h"

class QLineEdit;

namespace quorvel {

// Asks for a link's address, over the notes sheet. "Apply" with an empty address takes
// the link off.
class LinkPrompt final : public SheetFrame {
    Q_OBJECT
public:
    // The address, or none when cancelled or closed. The theme must outlive the prompt.
    static QCoro::Task<std::optional<QString>> ask(QWidget *anchor, const QString &current,
                                                   const ThemeProvider &theme);

    LinkPrompt(QWidget *anchor, const QString &current, const ThemeProvider &theme,
               std::shared_ptr<std::optional<QString>> answer);

private:
    QLineEdit *m_address;
    std::shared_ptr<std::optional<QString>> m_answer;
};

} // namespace quorvel
