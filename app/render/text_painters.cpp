/*
 * Lays out and paints the text of text, serial-number and date elements in three directions:
 * straight paragraphs, vertical columns and arcs. TextKindPainter::paint gets text and look from
 * its reader, settles the box and passes both to paintTextContent, which turns the look into a
 * TextStyle and branches on textDir. In edit mode the drawing goes through a per-thread picture
 * cache, with textInkArea giving the area a picture has to cover; other modes draw directly.
 * Measuring and painting rely on the same style and geometry helpers, so a change to one side has
 * to be matched in the other.
 */
#include "app/render/text_painters.h"

#include "app/core/number_format.h"
#include "app/core/string_ex.h"
#include "app/render/board_geometry.h"
#include "app/render/code_painters.h"
#include "app/render/text_content.h"

#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace render {

namespace {

double textPtRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }

QSizeF textPtCharSize(const QString& text, qsizetype i, const TextStyle& style) {
  return TextMeasure::size(text.mid(i, 1), style);
}

// An unknown code falls back to left here, whereas vertical text takes any code other than 0 and 1
// as bottom.
Qt::Alignment textPtStraightAlignment(qint64 code) {
  switch (code) {
    case 1: return Qt::AlignHCenter;
    case 2: return Qt::AlignRight;
    default: return Qt::AlignLeft;
  }
}

}  // namespace

double TextTool::lineSpacingConvert(qint64 mode, double value) {
  if (mode == 1) return value / 5;
  if (mode != 0) return value;
  // Tenths as a whole number, so 0.276 and 1.38 add without binary error.
  const QString tenthsText = formatFixed(value, 1).remove(u'.');
  bool ok = false;
  const qint64 tenths = tenthsText.toLongLong(&ok);
  // Reached when the digits do not parse as a 64-bit whole number, for instance because the value
  // is too large; the same formula then runs in floating point.
  if (!ok) return value * 0.276 + 1.38;
  // Scaled by 10000 throughout: 2.0 becomes 20 tenths, 20 x 276 + 13800 = 19320, so the result is
  // 1.932.
  const qint64 tenThousandths = tenths * 276 + 13800;
  // The sum is 0 at exactly -5.0 (-50 x 276 + 13800); 0.01 keeps the line height from being zero.
  if (tenThousandths == 0) return 0.01;
  return double(tenThousandths) / 10000.0;
}

TextStyle textStyleOf(const TextLook& look) {
  TextStyle s;
  s.family = look.font.isEmpty() ? QString::fromLatin1(kDefaultTextFamily) : look.font;
  // A stored size of 3 becomes about 25.175 dots.
  s.fontSize = look.fontSize * kTextFontFactor;
  s.bold = look.isBold;
  s.italic = look.isObliqueness;
  // White text relies on paintTextContent filling the background black under the same flag.
  s.color = look.antiWhite ? Qt::white : Qt::black;
  const double spacing = look.wordSpacing > 0 ? look.wordSpacing : 0;
  if (look.textDir == 0) {
    s.letterSpacing = spacing;
    // textDir is 0 in this branch, so this is the conversion for straight text, and the result is
    // a multiple of the font size.
    s.lineHeight = TextTool::lineSpacingConvert(look.textDir, look.lineSpacing);
    s.underline = look.isUnderline;
    s.strikeOut = look.isStrikethrough;
  } else if (look.textDir == 1) {
    // Vertical text is measured one character at a time, so this height decides how much room a
    // cell takes; gaps between cells and columns are added by mirrorVerticalText, not by the
    // style.
    s.lineHeight = 1.0;
  } else {
    // Underline and strike-through stay off in the style because the arc painter draws them itself
    // as curves.
    s.letterSpacing = spacing;
  }
  return s;
}

// ---- arc ----------------------------------------------------------------------------

double CircularTextPainter::charAngle(double a, int i, int n) { return 270 + a / (2 * n) - a / 2 + i * a / n; }

// Solves chord = 2r sin(step / 2) for r. With two or more characters a negative angle makes the
// step, and so the radius, negative; that puts the characters on the lower side of the circle
// while they still read left to right.
double CircularTextPainter::getRadius(const CircularTextModel& m) {
  const auto n = int(m.text.size());
  if (n == 0) return 0;
  const double a = effectiveAngle(m.angle);
  const double cap = 360.0 / n * (n - 1);
  const double span = std::min(cap / 360.0 * a, cap);
  // Up to 360 degrees the step works out as angle / n, the spacing charAngle uses: 180 degrees and
  // 3 characters give cap 240, span 120, step 60. One character has no neighbour, so a fixed 90
  // avoids dividing by zero.
  const double step = n == 1 ? 90.0 : span / (n - 1);
  // With a chord of 26 and a step of 60 degrees the radius is 26 / 2 / 0.5 = 26.
  const double chord = textPtCharSize(m.text, 0, m.style).width() + m.style.letterSpacing * kTextDotsPerMm + 6;
  return chord / 2 / std::sin(textPtRadians(step / 2));
}

QRectF CircularTextPainter::getTextRect(const QSizeF& box, const CircularTextModel& m) {
  const double a = effectiveAngle(m.angle);
  const auto n = int(m.text.size());
  if (n == 0) {
    const double h = TextMeasure::size(QString(), m.style).height();
    // A positive angle hangs the text from the top of the box, any other rests it on the bottom,
    // both inset by a sixth of the height, as for real text below.
    const double top = a > 0 ? h / 6 : box.height() - h - h / 6;
    return {(box.width() - h) / 2, top, h, h};
  }
  const double r = getRadius(m);
  // Bounds of the character centres only, with the arc's top at y = 0 for a positive radius; the
  // character sizes are added afterwards.
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (int i = 0; i < n; ++i) {
    const double t = textPtRadians(charAngle(a, i, n));
    const double x = r * std::cos(t), y = r * std::sin(t) + r;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  const QSizeF first = textPtCharSize(m.text, 0, m.style);
  const double wl = textPtCharSize(m.text, n - 1, m.style).width();
  const double width = (maxX - minX) + first.width() + wl;
  const double height = (maxY - minY) + 1.3 * first.height();
  // The sixth matches paint: a 30-dot character starts at 5 and has its centre at 20, which is h0
  // / 1.5 there.
  const double top = a > 0 ? first.height() / 6 : box.height() - height - first.height() / 6;
  return {(box.width() - width) / 2, top, width, height};
}

QRectF CircularTextPainter::paint(QPainter& p, const QSizeF& box, const CircularTextModel& model) {
  CircularTextModel m = model;
  // Replacing 0 by 0.01 here keeps the sine in getRadius away from zero and lets every later use
  // of m see the same angle.
  m.angle = effectiveAngle(m.angle);
  const QRectF rect = getTextRect(box, m);
  const auto n = int(m.text.size());
  if (n == 0) return rect;
  const double a = m.angle;
  const double r = getRadius(m);
  const double h0 = textPtCharSize(m.text, 0, m.style).height();
  const double cx = box.width() / 2;
  // Places the circle so that a character at 270 degrees has its centre h0 / 1.5 from the top
  // edge, or from the bottom edge for a negative angle, whatever the radius is.
  const double cy = a > 0 ? r + h0 / 1.5 : box.height() + r - h0 / 1.5;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  for (int i = 0; i < n; ++i) {
    const double t = charAngle(a, i, n);
    const QString ch = m.text.mid(i, 1);
    const QSizeF s = TextMeasure::size(ch, m.style);
    p.save();
    p.translate(cx + r * std::cos(textPtRadians(t)), cy + r * std::sin(textPtRadians(t)));
    // At 270 degrees this is a full turn, so the middle character stands upright and the others
    // lean with the arc.
    p.rotate(t + 90);
    TextMeasure::drawLine(p, ch, m.style, QPointF(-s.width() / 2, -s.height() / 2));
    p.restore();
  }
  if (m.underline || m.strikeThrough) {
    // Angles as the board measures them (clockwise, y down); Qt's arcs run
    // counter-clockwise, hence the negations below.
    double start = 270 - a / 2, end = 270 + a / 2;
    // With a negative radius the characters sit opposite their angles. For -180 the limits 360 and
    // 180 become -360 and -180, which sweeps the lower half of the circle.
    if (a < 0) start = -start, end = -end;
    QPen pen(m.style.color);
    pen.setWidthF(1);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const auto arc = [&](double radius) {
      const QRectF circle(cx - radius, cy - radius, 2 * radius, 2 * radius);
      QPainterPath path;
      path.arcMoveTo(circle, -start);
      path.arcTo(circle, -start, -(end - start));
      p.drawPath(path);
    };
    const double fs = m.style.fontSize;
    // Under the letters means towards the centre when they stand on top of the circle, and away
    // from it when they hang in the lower half.
    if (m.underline) arc(a > 0 ? r - fs / 2 : std::abs(r) + fs / 2);
    if (m.strikeThrough) arc(std::abs(r));
  }
  p.restore();
  return rect;
}

// ---- vertical -----------------------------------------------------------------------

VerticalBlock mirrorVerticalText(const QString& text, const TextStyle& style, qint64 alignment, double columnHeight,
                                 double lineSpacing, double wordSpacing) {
  const double fs = style.fontSize;
  const double cellGap = wordSpacing * fs;
  const double columnGap = lineSpacing * fs;
  struct Column {
    QList<int> cells;
    double extent = 0;
    double width = 0;
  };
  VerticalBlock block;
  QList<Column> columns;
  for (qsizetype i = 0; i < text.size(); ++i) {
    VerticalCell cell;
    cell.character = text.mid(i, 1);
    cell.turned = StringEX::notWord(cell.character);
    const QSizeF s = TextMeasure::size(cell.character, style);
    // The rectangle is the space taken in the block, so a turned character swaps width and height;
    // paintVerticalBlock swaps them back to draw.
    const QSizeF box = cell.turned ? s.transposed() : s;
    cell.rect = QRectF(QPointF(), box);
    // A column may be filled exactly: with height 100, cells of 30 and gaps of 5, three cells
    // reach 100 and the fourth starts a new column. A character taller than the column still gets
    // one to itself.
    if (columns.isEmpty() ||
        (!columns.last().cells.isEmpty() && columns.last().extent + cellGap + box.height() > columnHeight))
      columns.append(Column{});
    Column& c = columns.last();
    c.extent += (c.cells.isEmpty() ? 0 : cellGap) + box.height();
    c.width = std::max(c.width, box.width());
    // The index is taken before the append, so it is the position this cell is about to get in
    // block.cells.
    c.cells << int(block.cells.size());
    block.cells << cell;
  }
  double total = 0;
  for (const Column& c : columns) total += c.width;
  total += std::max<qsizetype>(columns.size() - 1, 0) * columnGap;
  block.size = QSizeF(total, columnHeight);
  // Columns from the right edge leftwards; each column's right edge, not a
  // font size left of it, meets the one before, so a column wider than the
  // font size (Latin on its side) stays inside the block.
  double before = 0;
  for (const Column& c : columns) {
    // Widths 20 and 30 with a gap of 4 give a total of 54: the first column starts at 34, the
    // second at 54 - 24 - 30 = 0.
    const double left = total - before - c.width;
    // Clamped so that a column taller than the block starts at the top instead of above it.
    const double free = std::max(0.0, columnHeight - c.extent);
    double y = alignment == 0 ? 0 : alignment == 1 ? free / 2 : free;
    for (int index : c.cells) {
      VerticalCell& cell = block.cells[index];
      cell.rect.moveTopLeft(QPointF(left, y));
      y += cell.rect.height() + cellGap;
    }
    block.columnWidths << c.width;
    before += c.width + columnGap;
  }
  return block;
}

void paintVerticalBlock(QPainter& p, const VerticalBlock& block, const TextStyle& style, const QRectF& box) {
  p.save();
  // Intersecting keeps any clip the caller has set, and cells reaching past the box are cut off.
  p.setClipRect(box, Qt::IntersectClip);
  p.translate(box.topLeft());
  for (const VerticalCell& cell : block.cells) {
    if (!cell.turned) {
      TextMeasure::drawLine(p, cell.character, style, cell.rect.topLeft());
      continue;
    }
    // On its side: a quarter turn clockwise about the cell's centre.
    const QSizeF s = cell.rect.size().transposed();
    p.save();
    p.translate(cell.rect.center());
    p.rotate(90);
    TextMeasure::drawLine(p, cell.character, style, QPointF(-s.width() / 2, -s.height() / 2));
    p.restore();
  }
  p.restore();
}

// ---- the kinds ----------------------------------------------------------------------

void paintTextContent(QPainter& p, const TextContent& c, const QRectF& box) {
  const TextLook& look = c.look;
  const TextStyle style = textStyleOf(look);
  const QColor boxColor = look.antiWhite ? QColor(Qt::black) : QColor(Qt::transparent);
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing);
  if (look.textDir == 0) {
    if (look.antiWhite) p.fillRect(box, boxColor);
    TextMeasure::draw(p, c.text, style, box, textPtStraightAlignment(look.textAlignment));
  } else if (look.textDir == 1) {
    const VerticalBlock block = mirrorVerticalText(c.text, style, look.textAlignment, box.height(),
                                                   TextTool::lineSpacingConvert(1, look.lineSpacing), look.wordSpacing);
    // The box takes the block's width; the element's own width follows it.
    const QRectF area(box.topLeft(), QSizeF(std::min(block.size.width(), box.width()), box.height()));
    if (look.antiWhite) p.fillRect(area, boxColor);
    paintVerticalBlock(p, block, style, area);
  } else {
    if (look.antiWhite) p.fillRect(box, boxColor);
    CircularTextModel m;
    m.text = c.text;
    m.style = style;
    m.angle = look.angle;
    m.underline = look.isUnderline;
    m.strikeThrough = look.isStrikethrough;
    // CircularTextPainter works from the painter's origin, so the box's corner is moved there; the
    // restore below undoes it.
    p.translate(box.topLeft());
    (void)CircularTextPainter::paint(p, box.size(), m);
  }
  p.restore();
}

size_t qHash(const TextLook& l, size_t seed) {
  return qHashMulti(seed, l.fontSize, l.font, l.isBold, l.isObliqueness, l.isUnderline, l.isStrikethrough, l.antiWhite,
                    l.textAlignment, l.textDir, l.wordSpacing, l.lineSpacing, l.angle);
}

// Marker and box belong to the key along with the content, because the kept picture includes them.
size_t qHash(const TextPictureKey& k, size_t seed) {
  return qHashMulti(seed, k.content.text, k.content.look, k.content.bound, k.box.x(), k.box.y(), k.box.width(),
                    k.box.height(), k.marked);
}

// The reference belongs to the calling thread and must not be passed to another. Each thread
// compares the font count on its own next call and clears its own cache then, so no locking is
// needed here.
ScreenPictureCache<TextPictureKey>& textScreenPictures() {
  thread_local ScreenPictureCache<TextPictureKey> cache(qsizetype(128) << 20);
  thread_local int generation = fontsGeneration();
  if (const int now = fontsGeneration(); now != generation) {
    generation = now;
    cache.clear();
  }
  return cache;
}

// Vertical text adds nothing to the box but the margin, since its painter clips to an area within
// the box.
QRectF textInkArea(const TextContent& c, const QRectF& box) {
  const TextStyle style = textStyleOf(c.look);
  QRectF area = box;
  double margin = style.fontSize / 4;
  if (c.look.textDir == 0) {
    // Lines below the box are drawn too.
    area |= QRectF(box.topLeft(), TextMeasure::size(c.text, style, box.width()));
  } else if (c.look.textDir == 2) {
    CircularTextModel m;
    m.text = c.text;
    m.style = style;
    m.angle = c.look.angle;
    area |= CircularTextPainter::getTextRect(box.size(), m).translated(box.topLeft());
    // Turned characters and the decoration arcs reach past the rectangle.
    margin = style.fontSize;
  }
  return area.adjusted(-margin, -margin, margin, margin);
}

void TextKindPainter::paint(QPainter& p, const SceneElement& element, const PaintContext& ctx) const {
  const std::optional<TextContent> read = element.model ? reader_(*element.model) : std::nullopt;
  if (!read) {
    // Data that cannot be read draws as the neutral box, never as nothing.
    PlaceholderPainter().paint(p, element, ctx);
    return;
  }
  const TextContent& content = *read;
  // Text turns by the four quarter turns only; any other stored rotation
  // draws it unturned in the element's box.
  QRectF box = ctx.contentRect;
  const double rotation = element.geometry.rotation;
  if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270) {
    // Undoes the rotation already on the painter, whose origin is the middle of the box. Where the
    // turn had swapped the sides, a 100 x 40 box becomes (-20, -50, 40, 100).
    p.rotate(-rotation);
    if (isQuarterTurned(rotation)) box = QRectF(-box.height() / 2, -box.width() / 2, box.height(), box.width());
  }
  const bool marked = content.look.textDir == 0 && content.bound && ctx.selected && ctx.mode == RenderMode::edit;
  // Takes its painter as a parameter because it serves both the direct path and the picture cache.
  const auto draw = [&](QPainter& q) {
    if (marked) paintExcelMark(q, box, ctx, true);
    paintTextContent(q, content, box);
  };
  // Only the board keeps pictures; every other output draws.
  if (ctx.mode != RenderMode::edit) {
    draw(p);
    return;
  }
  textScreenPictures().paint(
      p, TextPictureKey{content, box, marked}, [&] { return textInkArea(content, box); }, draw);
}

namespace {

// The reader of one text-like kind's content from its model M.
template <class M, class F>
TextContentReader textReaderOf(F contentOf) {
  return [contentOf](const RibbonModel& model) -> std::optional<TextContent> {
    const M* m = model.getIf<M>();
    if (!m) return std::nullopt;
    return contentOf(*m);
  };
}

}  // namespace

std::shared_ptr<const KindPainter> textRibbonPainter() {
  return std::make_shared<TextKindPainter>(textReaderOf<TextRibbonModel>([](const TextRibbonModel& m) {
    return TextContent{m.content, textLookOf(m), hasBindExcel(m)};
  }));
}

std::shared_ptr<const KindPainter> serialRibbonPainter() {
  return std::make_shared<TextKindPainter>(textReaderOf<SerialRibbonModel>([](const SerialRibbonModel& m) {
    return TextContent{serialContent(m, true), textLookOf(m), false};
  }));
}

std::shared_ptr<const KindPainter> timeRibbonPainter() {
  // The date is formatted at each paint: local time follows the zone.
  return std::make_shared<TextKindPainter>(textReaderOf<TimeRibbonModel>([](const TimeRibbonModel& m) {
    // The formatted text is part of the picture key, so a changed date or time does not match the
    // picture kept for the old one.
    return TextContent{formatDateString(m), textLookOf(m), false};
  }));
}

}  // namespace render
