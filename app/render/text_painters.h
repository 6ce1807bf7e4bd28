#pragma once
// The painters of the text, serial-number and date/time elements: straight
// paragraphs, vertical columns read right to left, and text on an arc.
// Board, previews, printing and export all draw through them.
#include "app/model/ribbons/serial_ribbon_model.h"
#include "app/model/ribbons/text_ribbon_model.h"
#include "app/model/ribbons/time_ribbon_model.h"
#include "app/render/kind_painter.h"
#include "app/render/screen_pictures.h"
#include "app/render/text_measure.h"

#include <QList>
#include <QRectF>
#include <functional>

namespace render {

// Stored font sizes are millimetres: x 203 / 25.4 x 1.05 gives dots.
inline constexpr double kTextFontFactor = 8.391732283464567;
// Millimetres to dots at 203 dots per inch.
inline constexpr double kTextDotsPerMm = 7.9921259842519685;

// What decides the look of a text-like element; the three kinds store the
// same fields under the same names.
struct TextLook {
  double fontSize = 0;  // millimetres
  QString font;
  bool isBold = false;
  bool isObliqueness = false;
  bool isUnderline = false;
  bool isStrikethrough = false;
  bool antiWhite = false;
  qint64 textAlignment = 0;
  qint64 textDir = 0;
  double wordSpacing = 0;
  double lineSpacing = 0;
  double angle = 0;
  bool operator==(const TextLook&) const = default;
};

template <class M>
[[nodiscard]] TextLook textLookOf(const M& m) {
  return TextLook{m.fontSize,  m.font,          m.isBold,  m.isObliqueness, m.isUnderline, m.isStrikethrough,
                  m.antiWhite, m.textAlignment, m.textDir, m.wordSpacing,   m.lineSpacing, m.angle};
}

namespace TextTool {
// Mode 0 (straight): the value to one decimal, x 0.276 + 1.38 in exact
// decimals, 0 becoming 0.01; mode 1 (vertical): value / 5; else unchanged.
[[nodiscard]] double lineSpacingConvert(qint64 mode, double value);
}  // namespace TextTool

// The style a text-like element is drawn and measured with, by direction:
// straight text carries letter spacing, line height and decorations;
// vertical text line height 1 and neither; arc text letter spacing only.
[[nodiscard]] TextStyle textStyleOf(const TextLook& look);

// ---- text on an arc -------------------------------------------------------------
struct CircularTextModel {
  QString text;
  TextStyle style;
  double maxWidth = TextMeasure::kUnbounded;
  double maxHeight = TextMeasure::kUnbounded;
  double angle = 0;  // degrees; 0 is laid out as 0.01
  bool underline = false;
  bool strikeThrough = false;
  bool last = false;
};

class CircularTextPainter {
 public:
  // The signed radius that sets neighbouring character centres one chord
  // (first character's width + letter spacing in dots + 6) apart; 0 for an
  // empty text.
  [[nodiscard]] static double getRadius(const CircularTextModel& model);
  // Where the arc text lies in a box of the given size. An empty text keeps
  // the size of an empty line, so the element stays selectable.
  [[nodiscard]] static QRectF getTextRect(const QSizeF& box, const CircularTextModel& model);
  // Draws the text (and its arcs of underline and strike-through) into the
  // box at the painter's origin; returns the text rectangle.
  static QRectF paint(QPainter& painter, const QSizeF& box, const CircularTextModel& model);
  // The angle of character i of n, in degrees (270 points up).
  [[nodiscard]] static double charAngle(double angle, int i, int n);
  [[nodiscard]] static double effectiveAngle(double angle) { return angle == 0 ? 0.01 : angle; }
};

// ---- vertical text ----------------------------------------------------------------
struct VerticalCell {
  QString character;
  QRectF rect;          // in the block, the character's own box as laid out
  bool turned = false;  // printable ASCII and full-width forms lie on their side
};

struct VerticalBlock {
  QList<VerticalCell> cells;
  QList<double> columnWidths;  // right to left
  QSizeF size;                 // the columns' width and the column height
};

// Characters set in columns top to bottom, columns right to left; cells
// wordSpacing x fs apart, columns lineSpacing x fs apart (lineSpacing already
// divided by 5); alignment 0 top, 1 centre, anything else bottom.
[[nodiscard]] VerticalBlock mirrorVerticalText(const QString& text, const TextStyle& style, qint64 alignment,
                                               double columnHeight, double lineSpacing, double wordSpacing);
void paintVerticalBlock(QPainter& painter, const VerticalBlock& block, const TextStyle& style, const QRectF& box);

// ---- the kinds' painter -------------------------------------------------------------
// What one element shows: its text and its look.
struct TextContent {
  QString text;
  TextLook look;
  bool bound = false;  // a text bound to a spreadsheet column
  bool operator==(const TextContent&) const = default;
};
size_t qHash(const TextLook& look, size_t seed = 0);

// What a text-like element's picture on the board shows: its content
// (a date by the text it shows now, which follows local time), its box and
// whether the spreadsheet marker is under it.
struct TextPictureKey {
  TextContent content;
  QRectF box;
  bool marked = false;
  bool operator==(const TextPictureKey&) const = default;
};
size_t qHash(const TextPictureKey& key, size_t seed = 0);

// This thread's kept pictures of text-like elements on the board (128 MiB);
// a font added in this run empties it.
[[nodiscard]] ScreenPictureCache<TextPictureKey>& textScreenPictures();
// The rectangle a text-like element's drawing stays in: its box, the laid
// out paragraph or arc, and a margin for overhanging glyphs.
[[nodiscard]] QRectF textInkArea(const TextContent& content, const QRectF& box);
// What a text-like element shows, from its model; none for a model of
// another kind.
using TextContentReader = std::function<std::optional<TextContent>(const RibbonModel& model)>;

class TextKindPainter : public KindPainter {
 public:
  explicit TextKindPainter(TextContentReader reader) : reader_(std::move(reader)) {}
  void paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const override;

 private:
  TextContentReader reader_;
};

// Draws a text-like element's content into its unturned box.
void paintTextContent(QPainter& painter, const TextContent& content, const QRectF& box);

// The painters of the three text-like kinds, with the text each draws.
[[nodiscard]] std::shared_ptr<const KindPainter> textRibbonPainter();
[[nodiscard]] std::shared_ptr<const KindPainter> serialRibbonPainter();
[[nodiscard]] std::shared_ptr<const KindPainter> timeRibbonPainter();

}  // namespace render
