#pragma once
// The interface's one text style. Every shared control builds its text
// styles here, so the whole interface uses a single font family.
#include <QColor>
#include <QFont>
#include <optional>

inline constexpr const char* kAppFontFamily = "PingFang";

enum class AppTextDecoration { none, underline, overline, lineThrough };

// Sizes are design units; font() turns them into pixels.
struct AppTextStyle {
  QColor color{};
  double fontSize = 14;
  QFont::Weight fontWeight = QFont::Normal;
  std::optional<double> height{};  // line height as a factor of the font size
  AppTextDecoration decoration = AppTextDecoration::none;
  std::optional<QColor> decorationColor{};

  QFont font() const;
  double fontPixels() const;
  // The line box height in pixels when the style fixes one.
  std::optional<double> lineHeightPixels() const;
  bool operator==(const AppTextStyle&) const = default;
};

struct AppTextStyleArgs {
  std::optional<QColor> color{};
  std::optional<AppTextDecoration> decoration{};
  std::optional<QColor> decorationColor{};
  std::optional<double> fontSize{};
  std::optional<QFont::Weight> fontWeight{};
  std::optional<double> height{};
};

AppTextStyle appTextStyle(const AppTextStyleArgs& args = {});

// The toolkit's default font in the interface's family, at the toolkit's
// default size: what sets no font of its own (a field's first layout, a
// size hint) then uses the family the pages draw in, not one more.
QFont appDefaultFont();
