/*
 * Turns an AppThemeData into the two things Qt Widgets draw with: a QPalette filled for the
 * active, inactive and disabled groups, and one style sheet string. The style sheet matches
 * widgets by dynamic properties whose names come from styleProperty and whose values come from the
 * styleValue overloads, so a look set on a widget and the rule that styles it share one spelling.
 * themeStyleSheet writes its rules in a fixed order, relying on later rules of equal specificity
 * overriding earlier ones, and writes every colour through cssColor.
 */
#include "settings/theme_style.h"

#include "settings/color_math.h"

namespace quorvel {

namespace {

// Works on a copy taken by value, so the scheme's colour keeps its own alpha; 0.38 applied to an
// opaque colour leaves an alpha of about 97 out of 255.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// `widget[property="value"]`, the selector of one look.
QString selector(const char *widget, const char *property, const char *value)
{
    // An empty widget name gives a bare attribute selector such as `[surfaceRole="card"]`,
    // matching any widget class; `value` is never null here, as callers pass only looks that have
    // a property value.
    return QLatin1String(widget) + QLatin1Char('[') + QLatin1String(property) + QStringLiteral("=\"") +
           QLatin1String(value) + QStringLiteral("\"]");
}

QString fontRule(TextStyleId id, const TextStyle &style)
{
    // For bodyMedium with pixelSize 14 and weight 500 this gives `QLabel[textStyle="bodyMedium"] {
    // font-size: 14px; font-weight: 500; }`.
    return QStringLiteral("%1 { font-size: %2px; font-weight: %3; }\n")
        .arg(selector("QLabel", styleProperty::textStyle, styleValue(id)))
        .arg(style.pixelSize)
        .arg(style.weight);
}

} // namespace

const char *styleValue(TextStyleId style)
{
    // Each value spells the enumerator's own name, so the property a screen sets and the selector
    // written here agree; every text style has a value, unlike the other looks.
    switch (style) {
    case TextStyleId::headlineMedium:
        return "headlineMedium";
    case TextStyleId::titleLarge:
        return "titleLarge";
    case TextStyleId::titleMedium:
        return "titleMedium";
    case TextStyleId::titleSmall:
        return "titleSmall";
    case TextStyleId::bodyLarge:
        return "bodyLarge";
    case TextStyleId::bodyMedium:
        return "bodyMedium";
    case TextStyleId::bodySmall:
        return "bodySmall";
    case TextStyleId::labelLarge:
        return "labelLarge";
    case TextStyleId::labelMedium:
        return "labelMedium";
    case TextStyleId::labelSmall:
        return "labelSmall";
    case TextStyleId::sectionTitle:
        return "sectionTitle";
    case TextStyleId::toolbarTitle:
        return "toolbarTitle";
    case TextStyleId::toolbarProject:
        return "toolbarProject";
    }
    // Reached only with a value outside the enumeration, since every named case returns above; the
    // same holds for each switch below.
    Q_UNREACHABLE();
}

const char *styleValue(TextWeight weight)
{
    switch (weight) {
    case TextWeight::regular:
        // Null leaves the property unset: themeStyleSheet writes no rule for regular, normal, none
        // or outlined, and those widgets take the plain rules instead.
        return nullptr;
    case TextWeight::medium:
        return "medium";
    case TextWeight::semibold:
        return "semibold";
    case TextWeight::bold:
        return "bold";
    }
    Q_UNREACHABLE();
}

const char *styleValue(TextRole role)
{
    switch (role) {
    case TextRole::normal:
        return nullptr;
    case TextRole::secondary:
        return "secondary";
    case TextRole::accent:
        return "accent";
    case TextRole::error:
        return "error";
    case TextRole::soft:
        return "soft";
    case TextRole::faint:
        return "faint";
    case TextRole::outline:
        return "outline";
    }
    Q_UNREACHABLE();
}

const char *styleValue(SurfaceRole role)
{
    switch (role) {
    case SurfaceRole::none:
        return nullptr;
    case SurfaceRole::surface:
        return "surface";
    case SurfaceRole::lowest:
        return "lowest";
    case SurfaceRole::low:
        return "low";
    case SurfaceRole::container:
        return "container";
    case SurfaceRole::high:
        return "high";
    case SurfaceRole::card:
        return "card";
    }
    Q_UNREACHABLE();
}

const char *styleValue(ButtonStyle style)
{
    switch (style) {
    case ButtonStyle::outlined:
        return nullptr;
    case ButtonStyle::filled:
        return "filled";
    case ButtonStyle::tonal:
        return "tonal";
    case ButtonStyle::text:
        return "text";
    }
    Q_UNREACHABLE();
}

const TextStyle &textStyleOf(const AppThemeData &theme, TextStyleId style)
{
    // Ten styles come from the theme's TextTheme and the last three from fields of AppThemeData
    // itself; the returned reference points into `theme` and lives as long as it does.
    const TextTheme &t = theme.text;
    switch (style) {
    case TextStyleId::headlineMedium:
        return t.headlineMedium;
    case TextStyleId::titleLarge:
        return t.titleLarge;
    case TextStyleId::titleMedium:
        return t.titleMedium;
    case TextStyleId::titleSmall:
        return t.titleSmall;
    case TextStyleId::bodyLarge:
        return t.bodyLarge;
    case TextStyleId::bodyMedium:
        return t.bodyMedium;
    case TextStyleId::bodySmall:
        return t.bodySmall;
    case TextStyleId::labelLarge:
        return t.labelLarge;
    case TextStyleId::labelMedium:
        return t.labelMedium;
    case TextStyleId::labelSmall:
        return t.labelSmall;
    case TextStyleId::sectionTitle:
        return theme.sectionTitleStyle;
    case TextStyleId::toolbarTitle:
        return theme.toolbarTitleStyle;
    case TextStyleId::toolbarProject:
        return theme.toolbarProjectStyle;
    }
    Q_UNREACHABLE();
}

QString cssColor(const QColor &color)
{
    // Opaque colours come out as #rrggbb; translucent ones as rgba with all four parts as 0 to 255
    // integers, so onSurface at 0.06 gets an alpha of about 15.
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QPalette themePalette(const AppThemeData &theme)
{
    const ColorScheme &s = theme.scheme;
    QPalette p;
    // The same scheme colours fill all three groups; only the disabled group dims window, edit and
    // button text to 38 % alpha, while placeholder text keeps onSurfaceVariant in every group.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? withAlpha(s.onSurface, 0.38) : s.onSurface;
        p.setColor(group, QPalette::Window, s.surface);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, s.surface);
        p.setColor(group, QPalette::AlternateBase, s.surfaceContainerLow);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, s.onSurfaceVariant);
        p.setColor(group, QPalette::Button, s.surfaceContainerHigh);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, s.onError);
        p.setColor(group, QPalette::Highlight, s.primary);
        // Highlighted text is whatever color::readableOn gives for onPrimary over primary with
        // 3.0, not onPrimary itself.
        p.setColor(group, QPalette::HighlightedText, color::readableOn(s.primary, s.onPrimary, 3.0));
        p.setColor(group, QPalette::Link, s.accentText);
        p.setColor(group, QPalette::LinkVisited, s.accentText);
        p.setColor(group, QPalette::ToolTipBase, s.inverseSurface);
        p.setColor(group, QPalette::ToolTipText, s.onInverseSurface);
        p.setColor(group, QPalette::Light, s.surfaceContainerLowest);
        p.setColor(group, QPalette::Midlight, s.surfaceContainerHigh);
        p.setColor(group, QPalette::Mid, s.divider);
        p.setColor(group, QPalette::Dark, s.menuBorder);
        p.setColor(group, QPalette::Shadow, s.shadow);
    }
    return p;
}

QString themeStyleSheet(const AppThemeData &theme)
{
    const ColorScheme &s = theme.scheme;
    const ThemeMetrics &m = theme.metrics;
    // onSurface, the 38 % disabled text and the 6 % hover tint are written once and reused by text
    // fields, lists, menus and buttons, so those states look alike across widgets.
    const QString onSurface = cssColor(s.onSurface);
    const QString disabledText = cssColor(withAlpha(s.onSurface, 0.38));
    const QString hover = cssColor(withAlpha(s.onSurface, 0.06));
    const QString selected = cssColor(theme.selectedRowBackground());

    QString css;
    // Text colours are stated, not left to palette propagation: widgets polished by a
    // style sheet keep the palette they had when first polished.
    css += QStringLiteral("QLabel, QCheckBox, QRadioButton, QGroupBox, QToolButton { color: %1; }\n")
               .arg(onSurface);
    // Thirteen font rules, one per text style, in allTextStyles order.
    for (const TextStyleId id : allTextStyles)
        css += fontRule(id, textStyleOf(theme, id));
    // These follow the font rules so that, on a label carrying both textStyle and textWeight, the
    // equally specific weight rule comes later and wins; medium, semibold and bold map to 500, 600
    // and 700.
    css += QStringLiteral("%1 { font-weight: 500; }\n%2 { font-weight: 600; }\n%3 { font-weight: 700; }\n")
               .arg(selector("QLabel", styleProperty::textWeight, styleValue(TextWeight::medium)),
                    selector("QLabel", styleProperty::textWeight, styleValue(TextWeight::semibold)),
                    selector("QLabel", styleProperty::textWeight, styleValue(TextWeight::bold)));
    // A sectionTitle label also takes its style's colour; a textRole on the same label still wins,
    // since the role rules come later with the same specificity.
    css += QStringLiteral("%1 { color: %2; }\n")
               .arg(selector("QLabel", styleProperty::textStyle, styleValue(TextStyleId::sectionTitle)),
                    cssColor(theme.sectionTitleStyle.color));

    // Normal gets no rule and keeps the onSurface colour set by the first rule.
    const auto roleRule = [&css](TextRole role, const QColor &color) {
        css += QStringLiteral("%1 { color: %2; }\n")
                   .arg(selector("QLabel", styleProperty::textRole, styleValue(role)), cssColor(color));
    };
    roleRule(TextRole::secondary, s.onSurfaceVariant);
    roleRule(TextRole::accent, s.accentText);
    roleRule(TextRole::error, s.error);
    roleRule(TextRole::soft, withAlpha(s.onSurface, 0.8));
    roleRule(TextRole::faint, withAlpha(s.onSurface, 0.6));
    roleRule(TextRole::outline, s.outline);

    // The empty widget name lets any widget with the property take the fill; none has no rule and
    // adds no fill.
    const auto surfaceRule = [&css](SurfaceRole role, const QColor &fill) {
        css += QStringLiteral("%1 { background-color: %2; }\n")
                   .arg(selector("", styleProperty::surfaceRole, styleValue(role)), cssColor(fill));
    };
    surfaceRule(SurfaceRole::surface, s.surface);
    surfaceRule(SurfaceRole::lowest, s.surfaceContainerLowest);
    surfaceRule(SurfaceRole::low, s.surfaceContainerLow);
    surfaceRule(SurfaceRole::container, s.surfaceContainer);
    surfaceRule(SurfaceRole::high, s.surfaceContainerHigh);
    // Card is written apart because it adds a border and a radius from the metrics: a borderWidth
    // of 1 and a cardRadius of 10 give `border: 1px solid` in the divider colour and
    // `border-radius: 10px`.
    css += QStringLiteral("%1 { background-color: %2; border: %3px solid %4; border-radius: %5px; }\n")
               .arg(selector("", styleProperty::surfaceRole, styleValue(SurfaceRole::card)),
                    cssColor(s.surfaceContainerLowest))
               .arg(m.borderWidth)
               .arg(cssColor(s.divider))
               .arg(m.cardRadius);
    // A QFrame whose bool divider property is true becomes a one-pixel line in the divider colour;
    // equal min and max heights keep layouts from stretching it.
    css += QStringLiteral("%1 { background-color: %2; border: none; min-height: 1px; max-height: 1px; }\n")
               .arg(selector("QFrame", styleProperty::divider, "true"), cssColor(s.divider));

    // Text fields: filled, no outline, dense.
    css += QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDateEdit { background-color: %1; "
                          "color: %2; border: none; border-radius: %3px; padding: 4px 8px; "
                          "selection-background-color: %4; selection-color: %2; }\n"
                          "QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled { color: %5; }\n")
               .arg(cssColor(s.surfaceContainerHigh), onSurface)
               .arg(m.textFieldRadius)
               .arg(cssColor(withAlpha(theme.seed, 0.25)), disabledText);

    // List rows: rounded; the selected one on the seed at 12 %.
    css += QStringLiteral("QListView, QTreeView, QTableView { background: transparent; border: none; "
                          "outline: 0; }\n"
                          "QListView::item, QTreeView::item { border-radius: %1px; padding: 4px 6px; "
                          "color: %2; }\n"
                          "QListView::item:hover, QTreeView::item:hover { background-color: %3; }\n"
                          "QListView::item:selected, QTreeView::item:selected { background-color: %4; "
                          "color: %2; }\n")
               .arg(m.listRowRadius)
               .arg(onSurface, hover, selected);

    // Menus, drop-down lists and pop-up menus: untinted surface, menu border.
    const QString menuBorder = cssColor(s.menuBorder);
    // QString::arg fills the lowest-numbered placeholder still present, so the chain follows the
    // numbering: the two-value call fills %1 and %2, each single call the next number up to %7,
    // the last call %8 to %10; a number used twice is filled everywhere at once. Menu items borrow
    // the list row radius.
    css += QStringLiteral("QMenu { background-color: %1; color: %2; border: %3px solid %4; "
                          "border-radius: %5px; padding: 6px; font-size: %6px; }\n"
                          "QMenu::item { padding: 5px 14px; border-radius: %7px; }\n"
                          "QMenu::item:selected { background-color: %8; }\n"
                          "QMenu::item:disabled { color: %9; }\n"
                          "QMenu::separator { height: 1px; background: %10; margin: 4px 6px; }\n")
               .arg(cssColor(s.surface), onSurface)
               .arg(m.borderWidth)
               .arg(menuBorder)
               .arg(m.menuRadius)
               .arg(m.popupMenuTextSize)
               .arg(m.listRowRadius)
               .arg(hover, disabledText, cssColor(s.divider));
    // The closed combo box matches the text fields, while its drop-down list takes the menus'
    // untinted surface, menu border and hover highlight.
    css += QStringLiteral("QComboBox { background-color: %1; color: %2; border: none; border-radius: %3px; "
                          "padding: 4px 8px; }\n"
                          "QComboBox QAbstractItemView { background-color: %4; color: %2; "
                          "border: %5px solid %6; selection-background-color: %7; selection-color: %2; "
                          "padding: 4px; outline: 0; }\n")
               .arg(cssColor(s.surfaceContainerHigh), onSurface)
               .arg(m.textFieldRadius)
               .arg(cssColor(s.surface))
               .arg(m.borderWidth)
               .arg(menuBorder, hover);

    // Buttons: compact, no press ripple. Filled is the accent; unset is outlined.
    const QColor onAccent = theme.onFilledButton();
    // The base, outlined look; each variant below uses a more specific attribute selector, so it
    // overrides only what it restates and keeps the rest, such as the button radius.
    css += QStringLiteral("QPushButton { background-color: transparent; color: %1; border: %2px solid %3; "
                          "border-radius: %4px; padding: 5px 12px; }\n"
                          "QPushButton:hover { background-color: %5; }\n"
                          "QPushButton:disabled { color: %6; }\n")
               .arg(onSurface)
               .arg(m.borderWidth)
               .arg(cssColor(s.outlineVariant))
               .arg(m.buttonRadius)
               .arg(hover, disabledText);
    // Built once because the filled rules reuse it for the hover, pressed and disabled states
    // through %1.
    const QString filled =
        selector("QPushButton", styleProperty::buttonStyle, styleValue(ButtonStyle::filled));
    // border: none drops the base outline; when disabled the fill becomes onSurface at 12 % with
    // the shared 38 % text.
    css += QStringLiteral("%1 { background-color: %2; color: %3; border: none; font-weight: 600; "
                          "padding: 6px 14px; }\n"
                          "%1:hover { background-color: %4; }\n"
                          "%1:pressed { background-color: %5; }\n"
                          "%1:disabled { background-color: %6; color: %7; }\n")
               .arg(filled, cssColor(s.primary), cssColor(onAccent), cssColor(theme.filledButtonHoverFill()),
                    cssColor(theme.filledButtonPressedFill()), cssColor(withAlpha(s.onSurface, 0.12)),
                    disabledText);
    // Text buttons have no fill or border, show accentText and take the shared hover tint through
    // their own :hover rule.
    const QString text = selector("QPushButton", styleProperty::buttonStyle, styleValue(ButtonStyle::text));
    css += QStringLiteral("%1 { background-color: %2; color: %3; border: none; }\n"
                          "%4 { background-color: transparent; color: %5; border: none; }\n"
                          "%4:hover { background-color: %6; }\n")
               .arg(selector("QPushButton", styleProperty::buttonStyle, styleValue(ButtonStyle::tonal)),
                    cssColor(s.secondaryContainer), cssColor(s.onSecondaryContainer), text,
                    cssColor(s.accentText), hover);

    // The same inverse surface pair as the palette's ToolTipBase and ToolTipText.
    css += QStringLiteral("QToolTip { background-color: %1; color: %2; border: none; border-radius: 5px; "
                          "padding: 4px 8px; }\n")
               .arg(cssColor(s.inverseSurface), cssColor(s.onInverseSurface));

    // Slim scroll bars that stay out of the way.
    css += QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }\n"
                          "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }\n"
                          "QScrollBar::handle { background: %1; border-radius: 3px; min-height: 24px; "
                          "min-width: 24px; }\n"
                          "QScrollBar::handle:hover { background: %2; }\n"
                          "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
                          "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
               .arg(cssColor(s.outlineVariant), cssColor(s.outline));
    // Each call builds the whole sheet anew from `theme`; nothing is cached here.
    return css;
}

} // namespace quorvel
