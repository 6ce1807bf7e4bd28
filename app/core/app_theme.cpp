/*
 * Fills a colour scheme and a selection theme from the app's colour constants, and maps such a
 * pair to a QPalette. appPalette() reads only its two arguments, so another scheme can be passed
 * in without touching the constants.
 */
#include "app/core/app_theme.h"

#include "app/core/app_colors.h"

AppColorScheme appColorScheme() {
  AppColorScheme s;
  s.primary = kThemeColor;
  s.onPrimary = kWhiteColor;
  s.secondary = QColor::fromRgba(0xFF03DAC6);
  s.onSecondary = kBlackColor;
  s.error = QColor::fromRgba(0xFFB00020);
  s.onError = kWhiteColor;
  s.surface = kWhiteColor;
  s.onSurface = kBlackColor;
  s.background = kWhiteColor;
  s.onBackground = kBlackColor;
  return s;
}

AppTextSelectionTheme appTextSelectionTheme() { return {kThemeColor, kDezirirThemeColor}; }

QPalette appPalette(const AppColorScheme& scheme, const AppTextSelectionTheme& selection) {
  QPalette p;
  // Both groups get the same colours, so a window looks alike with and without focus.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Window, scheme.background);
    p.setColor(group, QPalette::WindowText, scheme.onBackground);
    p.setColor(group, QPalette::Base, scheme.surface);
    p.setColor(group, QPalette::Text, scheme.onSurface);
    p.setColor(group, QPalette::ButtonText, scheme.onSurface);
    p.setColor(group, QPalette::Highlight, selection.selectionColor);
    // Selected text keeps the normal text colour, which stays readable on the pale selection.
    p.setColor(group, QPalette::HighlightedText, scheme.onSurface);
    p.setColor(group, QPalette::Link, scheme.primary);
  }
  // The text roles are left out here, so disabled text keeps what QPalette gives by default.
  p.setColor(QPalette::Disabled, QPalette::Window, scheme.background);
  p.setColor(QPalette::Disabled, QPalette::Base, scheme.surface);
  p.setColor(QPalette::Disabled, QPalette::Highlight, selection.selectionColor);
  return p;
}
