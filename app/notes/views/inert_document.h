#pragma once

#include <QImage>
#include <QTextDocument>

namespace quorvel {

// A text document that reads nothing a text names: notes and pasted markup can name a
// device, a named pipe, a huge file or a server, as an image or a style sheet.
class InertDocument final : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return QImage(); }
};

} // namespace quorvel
