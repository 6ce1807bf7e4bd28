#pragma once
// Measuring and drawing of element text. Font sizes are pixels, which are
// board dots: a point size would grow with the device's resolution (twice
// as large on a 203-dpi picture). Qt rounds a pixel size to a whole pixel,
// so the text is laid out at a large scale and drawn scaled down; and the
// layout never looks at the painter, so lines break at the same places on
// the board, in previews and on paper.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <limits>
#include <optional>

namespace render {

// The family that stands for an empty or unknown font name.
inline constexpr const char* kDefaultTextFamily = "PingFang";
// The installed family drawn for it.
inline constexpr const char* kDefaultTextFamilyStandIn = "Noto Sans CJK SC";

struct TextStyle {
  QString family;        // empty or unknown: the default family
  double fontSize = 14;  // dots
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  QColor color = Qt::black;
  double letterSpacing = 0;          // dots added after every character
  std::optional<double> lineHeight;  // a multiple of fontSize; none: the font's own
  bool operator==(const TextStyle&) const = default;
};

// The family actually asked of Qt for a style's family name: itself when
// installed or substituted by an installed family, else the default.
[[nodiscard]] QString resolvedFamily(const QString& family);
// A downloaded font file was added under a family of its own: a style
// naming `name` draws that file's face and no other.
void setFontFileFamily(const QString& name, const QString& fileFamily);
// The family Qt is asked for a resolved name: the file's own family of a
// downloaded font, else the name itself.
[[nodiscard]] QString fontFileFamily(const QString& name);
// A font was added in this run: every thread forgets which names it found
// missing and the layouts made with them.
void fontsChanged();
// Counts fontsChanged calls: what was drawn with an older count may differ.
[[nodiscard]] int fontsGeneration();

class TextMeasure {
 public:
  // The layout scale: a 25.175-dot font is laid out at 1611 pixels.
  static constexpr double kLayoutScale = 64;
  static constexpr double kUnbounded = std::numeric_limits<double>::infinity();

  // The laid-out size of a paragraph wrapped at maxWidth; the line height
  // adds nothing above the first line's ascent nor below the last line's
  // descent. An empty text has the height of one empty line.
  [[nodiscard]] static QSizeF size(const QString& text, const TextStyle& style, double maxWidth = kUnbounded);
  // The number of lines the text takes at maxWidth.
  [[nodiscard]] static int lineCount(const QString& text, const TextStyle& style, double maxWidth = kUnbounded);
  // Draws the paragraph into box (wrapped at its width, aligned within it
  // by `alignment`'s horizontal part, from its top); text below the box is
  // drawn, not clipped.
  static void draw(QPainter& painter, const QString& text, const TextStyle& style, const QRectF& box,
                   Qt::Alignment alignment = Qt::AlignLeft);
  // Draws one line of text with its top-left corner at `topLeft`.
  static void drawLine(QPainter& painter, const QString& text, const TextStyle& style, const QPointF& topLeft);

  // The font laid out with (family resolved, size times the layout scale).
  [[nodiscard]] static QFont layoutFont(const TextStyle& style);
  // The scale a style is laid out at (smaller for huge sizes).
  [[nodiscard]] static double scaleFor(const TextStyle& style);
};

}  // namespace render
