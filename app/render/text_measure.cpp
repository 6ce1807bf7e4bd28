/*
 * Measures and draws text through the same cached layouts, so that measured size and drawn lines
 * agree. A text is laid out enlarged by scaleFor; sizes are divided back to dots, and drawing
 * scales the painter down by the same factor. Each thread keeps its own caches, while the
 * file-family names are shared under a mutex. Whoever changes fonts has to raise the generation
 * through fontsChanged, or the caches go on serving layouts made with the old fonts.
 */
#include "app/render/text_measure.h"

#include <QCache>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

namespace render {

namespace {

// A layout pixel size beyond this is left to a smaller scale.
constexpr double kTextMsMaxLayoutPixels = 8192;

std::atomic<int> textMsFontGeneration{0};

// True once per thread after fonts changed: its caches start over.
bool textMsFontsMoved(int& seen) {
  const int now = fontsGeneration();
  if (seen == now) return false;
  seen = now;
  return true;
}

void textMsSubstituteDefaultFamily() {
  static const bool done = [] {
    QFont::insertSubstitution(QString::fromLatin1(kDefaultTextFamily), QString::fromLatin1(kDefaultTextFamilyStandIn));
    return true;
  }();
  Q_UNUSED(done);
}

struct TextMsLaidOut {
  std::unique_ptr<QTextLayout> layout;
  double scale = 1;
  QSizeF size;  // dots
  int lines = 0;
};

// Everything a layout depends on; the colour is not among it (the pen is
// set when drawing).
struct TextMsKey {
  QString text;
  QString family;
  double fontSize = 0;
  int flags = 0;
  double letterSpacing = 0;
  double lineHeight = -1;
  double width = 0;
  int alignment = 0;
  bool operator==(const TextMsKey&) const = default;
};

size_t qHash(const TextMsKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.text, k.family, k.fontSize, k.flags, k.letterSpacing, k.lineHeight, k.width, k.alignment);
}

// Whatever textMsLayOut reads from the style has to enter the key, or differing texts would share
// a layout. The flags take one bit each, so bold with underline is 1 + 4 = 5; -1 marks a style
// without a line height.
TextMsKey textMsLayoutKey(const QString& text, const TextStyle& s, double width, Qt::Alignment alignment) {
  return TextMsKey{text,
                   s.family,
                   s.fontSize,
                   int(s.bold) | int(s.italic) << 1 | int(s.underline) << 2 | int(s.strikeOut) << 3,
                   s.letterSpacing,
                   s.lineHeight ? *s.lineHeight : -1.0,
                   width,
                   int(alignment & Qt::AlignHorizontal_Mask)};
}

// Lays the paragraph out at the style's scale: lines wrapped at maxWidth
// (none when unbounded), positioned with the line height.
std::unique_ptr<TextMsLaidOut> textMsLayOut(const QString& text, const TextStyle& style, double maxWidth,
                                            Qt::Alignment alignment) {
  auto out = std::make_unique<TextMsLaidOut>();
  const double k = TextMeasure::scaleFor(style);
  out->scale = k;
  QString flat = text;
  // QTextLayout breaks lines at the separator character, not at a newline.
  flat.replace(u'\n', QChar::LineSeparator);
  const QFont font = TextMeasure::layoutFont(style);
  out->layout = std::make_unique<QTextLayout>(flat, font);
  QTextLayout& layout = *out->layout;
  const bool bounded = std::isfinite(maxWidth);
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setWrapMode(bounded ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  // Without a bound the line is 1e9 wide, and centred or right-aligned text would land far off.
  option.setAlignment(bounded ? (alignment & Qt::AlignHorizontal_Mask) : Qt::AlignLeft);
  option.setUseDesignMetrics(true);
  layout.setTextOption(option);
  // Keeps the layout data after endLayout, so repeated draws need not shape the text again.
  layout.setCacheEnabled(true);

  const QFontMetricsF metrics(font);
  const double ascent = metrics.ascent(), descent = metrics.descent();
  const double natural = ascent + descent;
  // A line height of 1.2 at font size 20 sets baselines 24 dots apart, times k in layout pixels.
  const double step = style.lineHeight ? *style.lineHeight * style.fontSize * k : natural;
  const double lineWidth = bounded ? std::max(maxWidth, 0.0) * k : 1e9;
  double widest = 0;
  int lines = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(lineWidth);
    // Baselines lie one line height apart from the first line's own ascent.
    const double baseline = ascent + lines * step;
    // A line with a fallback font may have another ascent, so it is placed by its baseline, not
    // its top.
    line.setPosition(QPointF(0, baseline - line.ascent()));
    widest = std::max(widest, line.naturalTextWidth());
    ++lines;
  }
  layout.endLayout();
  lines = std::max(lines, 1);
  out->lines = lines;
  double width = widest / k;
  if (bounded) width = std::min(width, std::max(maxWidth, 0.0));
  // In dots, 3 lines with a natural height of 24 and a step of 30 take 24 + 2 x 30 = 84.
  out->size = QSizeF(width, (natural + (lines - 1) * step) / k);
  return out;
}

// Layouts are pure in their inputs; a repaint of unchanged text reuses them.
// One cache per thread keeps the renderer reentrant.
const TextMsLaidOut& textMsCachedLayout(const QString& text, const TextStyle& style, double maxWidth,
                                        Qt::Alignment alignment) {
  thread_local QCache<TextMsKey, TextMsLaidOut> cache(2048);
  thread_local int seen = 0;
  if (textMsFontsMoved(seen)) cache.clear();
  TextMsKey key = textMsLayoutKey(text, style, maxWidth, alignment);
  if (TextMsLaidOut* hit = cache.object(key)) return *hit;
  TextMsLaidOut* made = textMsLayOut(text, style, maxWidth, alignment).release();
  // Each entry costs the default 1, so up to 2048 layouts stay and a new one is not dropped at
  // once. The returned reference holds only until a later call on this thread evicts or clears it.
  cache.insert(std::move(key), made);
  return *made;
}

}  // namespace

namespace {

struct TextMsFileFamilies {
  std::mutex mutex;
  QHash<QString, QString> byName;
};

TextMsFileFamilies& textMsFileFamilies() {
  static TextMsFileFamilies families;
  return families;
}

}  // namespace

void setFontFileFamily(const QString& name, const QString& fileFamily) {
  {
    TextMsFileFamilies& f = textMsFileFamilies();
    std::lock_guard lock(f.mutex);
    f.byName.insert(name, fileFamily);
  }
  // Raised after the name is stored: otherwise another thread could see the new number, lay out
  // with the old name and keep that.
  fontsChanged();
}

QString fontFileFamily(const QString& name) {
  TextMsFileFamilies& f = textMsFileFamilies();
  std::lock_guard lock(f.mutex);
  return f.byName.value(name, name);
}

QString resolvedFamily(const QString& family) {
  // Has to come before the lookup, which goes through the substitutions.
  textMsSubstituteDefaultFamily();
  if (family.isEmpty()) return QString::fromLatin1(kDefaultTextFamily);

  thread_local QHash<QString, bool> known;
  thread_local int seen = 0;
  if (textMsFontsMoved(seen)) known.clear();
  auto it = known.find(family);
  if (it == known.end()) {
    // A font added under its catalog name is reached through a substitution.
    bool found = QFontDatabase::hasFamily(family);
    for (const QString& other : QFont::substitutes(family)) found = found || QFontDatabase::hasFamily(other);
    it = known.insert(family, found);
  }
  // The asked name is returned even when only a substitute exists, as QFont follows the
  // substitution itself.
  return it.value() ? family : QString::fromLatin1(kDefaultTextFamily);
}

// The release here pairs with the acquire below: a thread that sees the new number also sees the
// writes made before it.
void fontsChanged() { textMsFontGeneration.fetch_add(1, std::memory_order_acq_rel); }

int fontsGeneration() { return textMsFontGeneration.load(std::memory_order_acquire); }

double TextMeasure::scaleFor(const TextStyle& style) {
  const double size = std::max(style.fontSize, 1e-3);
  // A size of 1000 allows a scale of 8.192 at most, and from 8192 up the scale stays 1. The small
  // floor avoids dividing by zero.
  return std::clamp(kTextMsMaxLayoutPixels / size, 1.0, kLayoutScale);
}

QFont TextMeasure::layoutFont(const TextStyle& style) {
  const double k = scaleFor(style);
  QFont font(fontFileFamily(resolvedFamily(style.family)));
  // Pixel sizes are whole numbers above 0; rounding after the enlargement loses less of a
  // fractional size.
  font.setPixelSize(std::max(1, int(std::lround(style.fontSize * k))));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  font.setStrikeOut(style.strikeOut);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);
  if (style.letterSpacing > 0) font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing * k);
  return font;
}

QSizeF TextMeasure::size(const QString& text, const TextStyle& style, double maxWidth) {
  // The same left-aligned key serves size and lineCount, so asking for both lays out once.
  return textMsCachedLayout(text, style, maxWidth, Qt::AlignLeft).size;
}

int TextMeasure::lineCount(const QString& text, const TextStyle& style, double maxWidth) {
  return textMsCachedLayout(text, style, maxWidth, Qt::AlignLeft).lines;
}

void TextMeasure::draw(QPainter& painter, const QString& text, const TextStyle& style, const QRectF& box,
                       Qt::Alignment alignment) {
  const TextMsLaidOut& l = textMsCachedLayout(text, style, box.width(), alignment);
  painter.save();
  painter.translate(box.topLeft());
  // Scaled after the move, since the box is in dots. The layout is shared between colours, so the
  // pen is set at each draw; the box's height is not used.
  painter.scale(1 / l.scale, 1 / l.scale);
  painter.setPen(style.color);
  l.layout->draw(&painter, QPointF());
  painter.restore();
}

void TextMeasure::drawLine(QPainter& painter, const QString& text, const TextStyle& style, const QPointF& topLeft) {
  // Without a bound nothing wraps, but newlines still start new lines.
  const TextMsLaidOut& l = textMsCachedLayout(text, style, kUnbounded, Qt::AlignLeft);
  painter.save();
  painter.translate(topLeft);
  painter.scale(1 / l.scale, 1 / l.scale);
  painter.setPen(style.color);
  l.layout->draw(&painter, QPointF());
  painter.restore();
}

}  // namespace render
