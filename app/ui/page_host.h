#pragma once

class QWidget;

namespace quorvel {

// Where a screen opens a full page over itself (settings, support). The root view's page
// stack implements it; a screen takes it instead of reaching up to the root view.
class PageHost {
public:
    virtual ~PageHost() = default;

    // Shows `page` over the current top; the host owns it from now on.
    virtual void pushPage(QWidget *page) = 0;
    // Closes `page` and whatever was pushed over it; the page beneath shows again. A page
    // that is not on the stack is left alone.
    virtual void closePage(QWidget *page) = 0;
};

} // namespace quorvel
