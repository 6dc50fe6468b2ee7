/*
 * Builds the fallback dialog that offers the support address for manual use. It has a title, a
 * line of explanation, the address in a selectable label that takes focus, and two buttons. Copy
 * is the default button, so Enter copies the address to the system clipboard and relabels the
 * button "Copied". Close rejects the dialog, and no result is produced beyond that.
 */
#include "support/views/support_address_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/style.h"

namespace quorvel {

SupportAddressDialog::SupportAddressDialog(const QString &address, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("supportAddressDialog"));
    setWindowTitle(QStringLiteral("No mail program"));

    auto *title = plainLabel(QStringLiteral("No mail program could be opened"), this);
    title->setObjectName(QStringLiteral("supportAddressTitle"));
    setTextStyle(title, TextStyleId::titleMedium);
    setTextWeight(title, TextWeight::bold);

    auto *text = plainLabel(QStringLiteral("Write to us from any e-mail account at this address:"), this);
    text->setObjectName(QStringLiteral("supportAddressText"));
    text->setWordWrap(true);

    m_address = plainLabel(address, this);
    m_address->setObjectName(QStringLiteral("supportAddress"));
    // Selectable by mouse and keyboard, and focusable with Tab, so the address can be copied by
    // hand as well as through the button.
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_address->setFocusPolicy(Qt::StrongFocus);
    m_address->setAccessibleName(QStringLiteral("Support address"));
    setTextWeight(m_address, TextWeight::semibold);

    m_copy = new QPushButton(QStringLiteral("Copy address"), this);
    m_copy->setObjectName(QStringLiteral("copyAddressButton"));
    m_copy->setDefault(true);
    setButtonStyle(m_copy, ButtonStyle::filled);
    // The address is captured by value, so the clipboard gets the text passed to the constructor;
    // later clicks copy it again and leave the label as "Copied".
    connect(m_copy, &QPushButton::clicked, this, [this, address] {
        QGuiApplication::clipboard()->setText(address);
        m_copy->setText(QStringLiteral("Copied"));
    });
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // Kept from becoming the default while focused, so Enter still goes to Copy rather than
    // closing the dialog.
    close->setAutoDefault(false);
    setButtonStyle(close, ButtonStyle::text);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    // The leading stretch pushes both buttons to the right edge, with Copy last.
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(m_copy);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(m_address);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

} // namespace quorvel
