#pragma once

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "ui/sheet_frame.h"

class QLabel;
class QLineEdit;

namespace quorvel {

// Asks for a link's address, over the notes sheet. "Apply" with an empty address takes
// the link off; an address without a scheme gets https://, and one that is not a web or
// mail address is refused with a message.
class LinkPrompt final : public SheetFrame {
    Q_OBJECT
public:
    // The address, or none when cancelled or closed. The theme must outlive the prompt.
    static QCoro::Task<std::optional<QString>> ask(QWidget *anchor, const QString &current,
                                                   const ThemeProvider &theme);

    LinkPrompt(QWidget *anchor, const QString &current, const ThemeProvider &theme,
               std::shared_ptr<std::optional<QString>> answer);

    static constexpr const char *invalidAddressText =
        "Enter a web address (example.com) or a mail address (name@example.com).";

private:
    QLineEdit *m_address;
    QLabel *m_problem;
    std::shared_ptr<std::optional<QString>> m_answer;
};

} // namespace quorvel
