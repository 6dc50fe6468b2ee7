#pragma once

// Typed looks for widgets under the theme's style sheet (settings/theme_style.h lists
// them). Each setter sets the property the style sheet matches and, on a widget already
// polished, polishes it again so that a change after showing takes effect.

#include "settings/theme_style.h"

#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace quorvel {

// Every label of ours: its text, often a title, a project name, notes or a path from the
// file, is shown as written, never read as markup (which could load any file it names).
QLabel *plainLabel(const QString &text, QWidget *parent);
QLabel *plainLabel(QWidget *parent);
// A tooltip reads text that looks like markup as markup: this one shows it as written.
QString plainToolTip(const QString &text);

void setTextStyle(QLabel *label, TextStyleId style);
void setTextWeight(QLabel *label, TextWeight weight);
void setTextRole(QLabel *label, TextRole role);
// A size of the label's own, in pixels, for text that scales with the text-size setting;
// only for a label without a text style, whose size the style sheet would set instead.
void setTextSize(QLabel *label, int pixelSize);
// Also lets a plain QWidget subclass paint the fill (WA_StyledBackground).
void setSurfaceRole(QWidget *widget, SurfaceRole role);
void setButtonStyle(QPushButton *button, ButtonStyle style);
// A one-pixel line in the divider colour.
void setDivider(QFrame *line);

} // namespace quorvel
