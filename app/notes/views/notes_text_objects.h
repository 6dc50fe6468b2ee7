#pragma once

#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

namespace quorvel {

class ThemeProvider;

// Draws the object characters of the notes document: a horizontal rule for an "hr" embed,
// a small labelled box for any other embed, and nothing for a kept character.
class NotesTextObjects final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit NotesTextObjects(const ThemeProvider &theme, QObject *parent = nullptr);

    // Draws the objects of this document from now on.
    void install(QTextDocument *document);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

private:
    const ThemeProvider &m_theme;
};

} // namespace quorvel
