#pragma once

#include <QDialog>

namespace quorvel {

// Takes the place of a sheet whose content is not built yet: a window-modal dialog with the
// sheet's title and a "Close" button.
class SheetStandIn final : public QDialog {
    Q_OBJECT
public:
    SheetStandIn(const QString &title, const QString &objectName, QWidget *parent);
};

} // namespace quorvel
