#include "app/controls/qz_text_style.h"

#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "app/l10n/global_messages.h"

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

// The families the interface asks for in a language (a locale name): its own
// family first (for Japanese, Korean and Traditional Chinese the CJK family
// of that language before it), then a family for each other script the
// catalogs write in, so every language draws in a font with its letters.
QStringList appFontFamilies(const QString& localeName) {
  QStringList families{QString::fromLatin1(kAppFontFamily)};
  // Han characters in the forms the language writes them.
  if (localeName.startsWith(QLatin1String("ja")))
    families.prepend(QStringLiteral("Noto Sans CJK JP"));
  else if (localeName.startsWith(QLatin1String("ko")))
    families.prepend(QStringLiteral("Noto Sans CJK KR"));
  else if (localeName.startsWith(QLatin1String("zh_Hant")) || localeName.startsWith(QLatin1String("zh_TW")) ||
           localeName.startsWith(QLatin1String("zh_HK")))
    families.prepend(QStringLiteral("Noto Sans CJK TC"));
  // One family per script the CJK family lacks. Left to the system, a light
  // or unusual weight can fall back to a monospaced font that draws joined
  // scripts (Arabic, Thai, Burmese) letter by letter, far apart.
  for (const char* script :
       {"Noto Sans", "Noto Sans Arabic", "Noto Sans Hebrew", "Noto Sans Thai", "Noto Sans Myanmar"})
    families << QString::fromLatin1(script);
  return families;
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
  QFont f;
  f.setFamilies(appFontFamilies(GlobalMessages::instance().currentLocale()));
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
  f.setFamilies(appFontFamilies(GlobalMessages::instance().currentLocale()));
  return f;
}
