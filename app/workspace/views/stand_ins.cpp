/*
 * Builds a plain dialog with a large semibold title heading and a right-aligned Close button that
 * rejects it. The caller supplies the object name, and the button is named sheetClose.
 */
#include "workspace/views/stand_ins.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/style.h"

namespace quorvel {

SheetStandIn::SheetStandIn(const QString &title, const QString &objectName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    auto *heading = new QLabel(title, this);
    setTextStyle(heading, TextStyleId::titleLarge);
    setTextWeight(heading, TextWeight::semibold);
    column->addWidget(heading);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("sheetClose"));
    // With auto-default off, the button never becomes the dialog's default, so Return elsewhere in
    // the dialog does not close it.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(close, 0, Qt::AlignRight);
    resize(420, 240);
}

} // namespace quorvel
