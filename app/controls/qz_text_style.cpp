#include "app/controls/qz_text_style.h"

#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"

#include <QtMath>

namespace {
// The family name stays the stored one; Linux has no such font, so a
// CJK-capable family stands in for it.
void qzTextStyleSubstituteFamily() {
  static const bool done = [] {
    QFont::insertSubstitution(QString::fromLatin1(kAppFontFamily), QStringLiteral("Noto Sans CJK SC"));
    return true;
  }();
  Q_UNUSED(done);
}
}  // namespace

AppTextStyle appTextStyle(const AppTextStyleArgs& args) {
  AppTextStyle style;
  style.color = args.color.value_or(kBlackColor282828);
  style.fontSize = args.fontSize.value_or(14);
  style.fontWeight = args.fontWeight.value_or(QFont::Normal);
  style.height = args.height;
  style.decoration = args.decoration.value_or(AppTextDecoration::none);
  style.decorationColor = args.decorationColor;
  return style;
}

double AppTextStyle::fontPixels() const { return uiRatio(fontSize); }

std::optional<double> AppTextStyle::lineHeightPixels() const {
  if (!height) return std::nullopt;
  return fontPixels() * *height;
}

QFont AppTextStyle::font() const {
  qzTextStyleSubstituteFamily();
  QFont f(QString::fromLatin1(kAppFontFamily));
  f.setPixelSize(qMax(1, qRound(fontPixels())));
  f.setWeight(fontWeight);
  f.setUnderline(decoration == AppTextDecoration::underline);
  f.setOverline(decoration == AppTextDecoration::overline);
  f.setStrikeOut(decoration == AppTextDecoration::lineThrough);
  return f;
}

QFont appDefaultFont() {
  qzTextStyleSubstituteFamily();
  QFont f;
  f.setFamily(QString::fromLatin1(kAppFontFamily));
  return f;
}
