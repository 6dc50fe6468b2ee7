#include "ui/held_state_button.h"

#include <QTimer>

namespace quorvel {

HeldStateButton::HeldStateButton(QWidget *parent)
    : QAbstractButton(parent)
{
}

void HeldStateButton::showChecked(bool checked)
{
    m_shown = checked;
    setChecked(checked);
}

void HeldStateButton::checkStateSet()
{
    if (isChecked() == m_shown)
        return;
    // Set from outside, as the accessibility bridge's toggle does: put the owner's state
    // back and pass it on as the click it stands for, once Qt is done setting it.
    QTimer::singleShot(0, this, [this] {
        if (isChecked() == m_shown)
            return;
        setChecked(m_shown);
        click();
    });
}

} // namespace quorvel
