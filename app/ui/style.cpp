/*
 * Creates labels and tooltips that show text as written, and sets the dynamic properties the
 * theme's style sheet matches on. Each typed setter converts its enum with styleValue to a string,
 * or to a null value that removes the property. It then passes the value to restyle. restyle skips
 * values that have not changed and polishes an already polished widget again, so the new rule
 * applies at once.
 */
#include "ui/style.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QVariant>

namespace quorvel {

namespace {

// A null value removes the property: the widget goes back to the default look.
void restyle(QWidget *widget, const char *property, const QVariant &value)
{
    // An unchanged value returns early, so it costs no unpolish, polish or repaint.
    if (widget->property(property) == value)
        return;
    widget->setProperty(property, value);
    // Style sheets match properties at polish time only.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

QVariant valueOf(const char *name)
{
    return name ? QVariant(QString::fromLatin1(name)) : QVariant();
}

} // namespace

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel *plainLabel(QWidget *parent)
{
    return plainLabel(QString(), parent);
}

QString plainToolTip(const QString &text)
{
    // Text that Qt would take for rich text is converted to an escaped form that shows as written,
    // wrapping with normal white-space rules. Any other text is returned unchanged.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

void setTextStyle(QLabel *label, TextStyleId style)
{
    restyle(label, styleProperty::textStyle, valueOf(styleValue(style)));
}

void setTextWeight(QLabel *label, TextWeight weight)
{
    restyle(label, styleProperty::textWeight, valueOf(styleValue(weight)));
}

void setTextRole(QLabel *label, TextRole role)
{
    restyle(label, styleProperty::textRole, valueOf(styleValue(role)));
}

void setTextSize(QLabel *label, int pixelSize)
{
    // Compared first so that setting the same size again does not replace the label's font.
    if (label->font().pixelSize() == pixelSize)
        return;
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
}

void setSurfaceRole(QWidget *widget, SurfaceRole role)
{
    // The attribute is only ever set here, never cleared: switching back to none removes the
    // property but leaves WA_StyledBackground on.
    if (role != SurfaceRole::none)
        widget->setAttribute(Qt::WA_StyledBackground);
    restyle(widget, styleProperty::surfaceRole, valueOf(styleValue(role)));
}

void setButtonStyle(QPushButton *button, ButtonStyle style)
{
    restyle(button, styleProperty::buttonStyle, valueOf(styleValue(style)));
}

void setDivider(QFrame *line)
{
    restyle(line, styleProperty::divider, true);
}

} // namespace quorvel
