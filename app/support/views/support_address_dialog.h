#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace quorvel {

// Shown when no mail program takes the support e-mail: the address to write to by hand,
// selectable, with a button that copies it.
class SupportAddressDialog final : public QDialog {
    Q_OBJECT
public:
    explicit SupportAddressDialog(const QString &address, QWidget *parent = nullptr);

private:
    QLabel *m_address;
    QPushButton *m_copy;
};

} // namespace quorvel
