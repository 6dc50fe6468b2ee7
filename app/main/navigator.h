#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/app_export.h"
#include "ui/page_host.h"

class QStackedLayout;

namespace quorvel {

// The page stack of the root view: full pages are pushed over the current one and popped
// back; a replaced page is gone for good.
class QUORVEL_APP_EXPORT Navigator final : public QWidget, public PageHost {
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);

    void push(QWidget *page);
    // Removes and deletes the top page; the one beneath shows again. The last page stays.
    void pop();
    // Replaces the top page; the old page is deleted and cannot be returned to.
    void replaceTop(QWidget *page);

    void pushPage(QWidget *page) override { push(page); }
    void closePage(QWidget *page) override;

    QWidget *top() const;
    int depth() const;

Q_SIGNALS:
    void topChanged(QWidget *page);

private:
    QStackedLayout *m_stack;
};

} // namespace quorvel
