#pragma once

#include <QCoro/QCoroTask>

class QDialog;

namespace quorvel {

// Opens `dialog` window-modal over its parent, deletes it once closed, and yields how it
// ended: the code given to done() (QDialog::Accepted, Rejected, ...), or Rejected when
// the dialog, or the parent that owns it, is destroyed first. Every way out resumes the
// caller, and always from the event loop, never inside a destructor: a QPointer guard
// checked after the co_await is null when the window it watches went away.
// Call it with the dialog alone: no reference to the caller survives the suspension.
QCoro::Task<int> awaitDialog(QDialog *dialog);

} // namespace quorvel
