#pragma once
// The application's light colour scheme and the palette the views get from
// it: white surfaces, black text, the brand colour as primary and the pale
// brand colour for text selection.
#include <QColor>
#include <QPalette>

struct AppColorScheme {
  QColor primary;
  QColor onPrimary;
  QColor secondary;
  QColor onSecondary;
  QColor error;
  QColor onError;
  QColor surface;
  QColor onSurface;
  QColor background;
  QColor onBackground;
};

AppColorScheme appColorScheme();

// Cursor and selection colours of text fields.
struct AppTextSelectionTheme {
  QColor cursorColor;
  QColor selectionColor;
};
AppTextSelectionTheme appTextSelectionTheme();

QPalette appPalette(const AppColorScheme& scheme, const AppTextSelectionTheme& selection);
