/*
 * Measures and draws localised text and shows the tooltips that go with it. Each measuring or
 * painting call looks the text up afresh and lays it out in a short-lived TextLocalizeBlock, so no
 * translation is cached and a language change needs only new geometry and a repaint. Size hints,
 * the cut test and painting all go through that block class, which keeps what is measured in step
 * with what is drawn. The message lookup and the tooltip style are shared by the whole process.
 */
#include "app/controls/text_localize.h"

#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "app/l10n/message_lookup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>
#include <QtMath>

namespace {
// A function-local static, so the slot exists at its first use, even if that comes during the
// start-up of other static objects.
ControlsMessageLookup& textLocalizeLookupSlot() {
  static ControlsMessageLookup lookup;
  return lookup;
}

// One laid-out text block. Without a width the lines run as long as the
// text's own line breaks make them.
class TextLocalizeBlock {
 public:
  // A negative width means "no width given": lines may then run to 1e6 and are left-aligned, since
  // aligning within such a line would push the text far out of view. Line breaks become
  // LineSeparator because QTextLayout does not break at a newline character; the swap is one for
  // one, so positions stay the same.
  TextLocalizeBlock(const QString& text, const AppTextStyle& style, const TextLocalizeArgs& args, bool noWrap,
                    qreal width)
      : text_(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator)),
        font_(style.font()),
        layout_(text_, font_),
        overflow_(args.overflow),
        align_(args.textAlign & Qt::AlignHorizontal_Mask),
        lineWidth_(width >= 0 ? width : 1e6) {
    QTextOption option;
    option.setWrapMode(noWrap ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(width >= 0 ? align_ : Qt::AlignLeft);
    layout_.setTextOption(option);
    // A separate format is needed for an underline in its own colour, as the underline of a QFont
    // takes the colour of the pen.
    if (style.decoration == AppTextDecoration::underline && style.decorationColor) {
      QTextCharFormat format;
      format.setFontUnderline(true);
      format.setUnderlineColor(*style.decorationColor);
      layout_.setFormats({QTextLayout::FormatRange{0, int(text_.size()), format}});
    }
    const std::optional<double> box = style.lineHeightPixels();
    qreal y = 0;
    qreal widest = 0;
    layout_.beginLayout();
    for (;;) {
      QTextLine line = layout_.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(lineWidth_);
      const qreal h = box ? *box : line.height();
      // Centres the line in its box when the style sets a line height: a 14 pixel line in a 20
      // pixel box starts 3 pixels down.
      line.setPosition(QPointF(0, y + (h - line.height()) / 2));
      lineBoxes_.append(QRectF(0, y, lineWidth_, h));
      y += h;
      widest = qMax(widest, line.naturalTextWidth());
      // Tested after the line is added, so even a limit of 0 keeps one line. The text counts as
      // truncated only if characters remain beyond this line.
      if (args.maxLines && lineBoxes_.size() >= *args.maxLines) {
        truncated_ = line.textStart() + line.textLength() < text_.size();
        break;
      }
    }
    layout_.endLayout();
    // With no line laid out the block still gets the height of one line, so it does not collapse
    // to nothing.
    if (lineBoxes_.isEmpty()) y = box ? *box : QFontMetricsF(font_).height();
    size_ = QSizeF(width >= 0 ? width : widest, y);
    naturalWidth_ = widest;
  }

  QSizeF size() const { return size_; }
  qreal naturalWidth() const { return naturalWidth_; }
  bool truncated() const { return truncated_; }

 private:
  bool endsInEllipsis(int i) const {
    return i == lineBoxes_.size() - 1 && truncated_ && overflow_ == TextOverflow::ellipsis;
  }
  // The last line shown of a text that goes on: the rest of its paragraph,
  // filling the line up to an ellipsis (a wrap at a word would leave the
  // line short: "https://…" of a whole address), or its own text with an
  // ellipsis when it ends at a line break.
  QString lastLineCut() const {
    const QTextLine line = layout_.lineAt(int(lineBoxes_.size()) - 1);
    const qsizetype lineBreak = text_.indexOf(QChar::LineSeparator, line.textStart());
    QString own = text_.mid(line.textStart(), lineBreak < 0 ? -1 : lineBreak - line.textStart());
    while (!own.isEmpty() && (own.back() == QChar::LineSeparator || own.back().isSpace())) own.chop(1);
    const QString ellipsis(QChar(0x2026));
    const QFontMetricsF metrics(font_);
    // Room for an ellipsis is set aside before fitting. With a line of 100 and an ellipsis of 10,
    // the text is fitted into 90; if that shortened it, it already ends in an ellipsis, otherwise
    // one is added and the whole still fits in 100.
    const QString fitted =
        metrics.elidedText(own, Qt::ElideRight, std::max<qreal>(0, lineWidth_ - metrics.horizontalAdvance(ellipsis)));
    return fitted.endsWith(ellipsis) ? fitted : fitted + ellipsis;
  }

 public:
  void draw(QPainter* painter, const QPointF& origin) const {
    painter->setFont(font_);
    for (int i = 0; i < lineBoxes_.size(); ++i) {
      if (endsInEllipsis(i))
        painter->drawText(lineBoxes_[i].translated(origin), int(align_ | Qt::AlignVCenter), lastLineCut());
      else
        layout_.lineAt(i).draw(painter, origin);
    }
  }

  // The lines as drawn.
  QStringList lines() const {
    QStringList out;
    for (int i = 0; i < lineBoxes_.size(); ++i) {
      if (endsInEllipsis(i)) {
        out << lastLineCut();
        continue;
      }
      const QTextLine line = layout_.lineAt(i);
      out << text_.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
    }
    return out;
  }

 private:
  QString text_;
  QFont font_;
  // Built from text_ and font_, so it must stay declared after them: members are initialised in
  // the order of declaration.
  QTextLayout layout_;
  TextOverflow overflow_;
  Qt::Alignment align_;
  qreal lineWidth_;
  // One box per line shown, with the same index as the line in layout_.
  QList<QRectF> lineBoxes_;
  bool truncated_ = false;
  QSizeF size_;
  qreal naturalWidth_ = 0;
};

// Gives the offset of a block within its room: with 100 of room and 60 used, right gives 40 and
// centre 20. Without a matching flag the horizontal case falls back to the left and the vertical
// one to the centre. Content larger than its room gets a negative offset when centred, so 30 in 20
// starts at -5 and overhangs both edges equally.
qreal textLocalizeAlignedOffset(Qt::Alignment align, qreal room, qreal used, bool horizontal) {
  const qreal spare = room - used;
  if (horizontal) {
    if (align & Qt::AlignRight) return spare;
    if (align & Qt::AlignHCenter) return spare / 2;
    return 0;
  }
  if (align & Qt::AlignBottom) return spare;
  if (align & Qt::AlignTop) return 0;
  return spare / 2;
}

void textLocalizeStyleTooltips() {
  // QToolTip's font and palette are global to the application, so they are set just once, when the
  // first of these tooltips shows.
  static const bool done = [] {
    QToolTip::setFont(appTextStyle({.color = kWhiteColor}).font());
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(0x61, 0x61, 0x61, 0xE6));
    palette.setColor(QPalette::ToolTipText, kWhiteColor);
    QToolTip::setPalette(palette);
    return true;
  }();
  Q_UNUSED(done);
}
}  // namespace

QString controlsMessage(const QString& key) {
  const ControlsMessageLookup& lookup = textLocalizeLookupSlot();
  return lookup ? lookup(key) : lookupMessageKey(key);
}

// Only swaps the lookup. Controls already on screen keep their old size and drawing until
// something such as relocalizeViews makes them update.
void setControlsMessageLookup(ControlsMessageLookup lookup) { textLocalizeLookupSlot() = std::move(lookup); }

void relocalizeViews() {
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
}

TextLocalize::TextLocalize(const QString& text, TextLocalizeArgs args, QWidget* parent)
    : QWidget(parent), text_(text), args_(std::move(args)) {
  // A given style replaces colour and font size altogether; those two arguments count only without
  // one.
  style_ = args_.style ? *args_.style : appTextStyle({.color = args_.color, .fontSize = args_.fontSize});
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void TextLocalize::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  updateGeometry();
  update();
}

void TextLocalize::setScaleDownToFit(bool on) {
  scaleDown_ = on;
  updateGeometry();
  update();
}

// Only what is left after removing both fixed parts is looked up. For "No. total:" with prefix
// "No. " and suffix ":" the key is "total". Every occurrence of a part is removed, and both are
// put back even if the text did not contain them.
QString TextLocalize::assemble(const QString& text, const QString& notTranslate, const QString& notTranslatePrefix) {
  QString key = text;
  if (!notTranslate.isEmpty()) key.remove(notTranslate);
  if (!notTranslatePrefix.isEmpty()) key.remove(notTranslatePrefix);
  return notTranslatePrefix + controlsMessage(key) + notTranslate;
}

QString TextLocalize::shownText() const { return assemble(text_, args_.notTranslate, args_.notTranslatePrefix); }

QStringList TextLocalize::shownLines() const {
  if (scaleDown_) return {shownText()};
  return TextLocalizeBlock(shownText(), style_, args_, false, width()).lines();
}

// Only the line limit and the width count here, not the height. The half pixel absorbs rounding:
// at width 100 a line of 100.4 is not cut, one of 100.6 is.
bool TextLocalize::isCut() const {
  if (scaleDown_) return false;
  const QString shown = shownText();
  if (shown.isEmpty()) return false;
  const TextLocalizeBlock block(shown, style_, args_, false, width());
  return block.truncated() || block.naturalWidth() > width() + 0.5;
}

QSize TextLocalize::sizeHint() const {
  const TextLocalizeBlock block(shownText(), style_, args_, scaleDown_, -1);
  // Rounded up, since a width even a fraction too small would make the last word wrap.
  return QSize(qCeil(block.size().width()), qCeil(block.size().height()));
}

// The width may shrink to 0 because the text can wrap or scale; the height keeps the unwrapped
// lines, except for scaled text, which can shrink both ways.
QSize TextLocalize::minimumSizeHint() const {
  const TextLocalizeBlock block(shownText(), style_, args_, true, -1);
  return QSize(0, scaleDown_ ? 0 : qCeil(block.size().height()));
}

bool TextLocalize::hasHeightForWidth() const { return !scaleDown_; }

int TextLocalize::heightForWidth(int width) const {
  const TextLocalizeBlock block(shownText(), style_, args_, false, width);
  return qCeil(block.size().height());
}

void TextLocalize::paintEvent(QPaintEvent*) {
  // Leading and trailing swap in right-to-left languages, as in Qt's own labels.
  TextLocalizeArgs args = args_;
  args.textAlign = QStyle::visualAlignment(layoutDirection(), args.textAlign);
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(style_.color);
  if (args_.overflow != TextOverflow::visible) painter.setClipRect(rect());
  const QString shown = shownText();
  if (scaleDown_) {
    const TextLocalizeBlock block(shown, style_, args, true, -1);
    const QSizeF natural = block.size();
    // Only ever shrinks: text 200 wide in a control of 100 gets 0.5, while narrower text keeps 1.
    // The offsets are applied before the scaling, so they are in widget pixels.
    const qreal scale = natural.width() > width() && natural.width() > 0 ? width() / natural.width() : 1.0;
    const QSizeF used = natural * scale;
    painter.translate(textLocalizeAlignedOffset(args.textAlign, width(), used.width(), true),
                      textLocalizeAlignedOffset(args.textAlign, height(), used.height(), false));
    painter.scale(scale, scale);
    block.draw(&painter, QPointF(0, 0));
    return;
  }
  const TextLocalizeBlock block(shown, style_, args, false, width());
  // The lines are already aligned across the full width inside the block, so only the vertical
  // offset remains.
  block.draw(&painter, QPointF(0, textLocalizeAlignedOffset(args.textAlign, height(), block.size().height(), false)));
}

void TextLocalize::changeEvent(QEvent* event) {
  // A change of direction mirrors the alignment but not the measured size, so a repaint is enough.
  if (event->type() == QEvent::LayoutDirectionChange) update();
  if (event->type() == QEvent::LanguageChange) {
    updateGeometry();
    update();
  }
  QWidget::changeEvent(event);
}

bool TextLocalize::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && args_.tooltipWhenCut) {
    // Ignoring the event lets Qt offer it to the parent widget, whose tooltip may then show.
    if (!isCut()) {
      QToolTip::hideText();
      event->ignore();
      return true;
    }
    textLocalizeStyleTooltips();
    QString text = shownText();
    // Text that looks like markup is escaped, because QToolTip would otherwise render its tags.
    if (Qt::mightBeRichText(text)) text = text.toHtmlEscaped();
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, this);
    return true;
  }
  return QWidget::event(event);
}

// Being the child's QObject child ties the lifetime of the filter to the widget it watches.
TooltipLocalize::TooltipLocalize(QWidget* child, const QString& message, std::optional<double> verticalOffset)
    : QObject(child), child_(child), message_(message), verticalOffset_(verticalOffset) {
  child->installEventFilter(this);
}

QString TooltipLocalize::shownText() const { return message_.isEmpty() ? QString() : controlsMessage(message_); }

// Returning true for a tooltip event keeps the child's own tooltip handling from running, whether
// or not a message shows.
bool TooltipLocalize::eventFilter(QObject* watched, QEvent* event) {
  if (watched != child_ || event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
  QString text = shownText();
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  textLocalizeStyleTooltips();
  if (Qt::mightBeRichText(text)) text = text.toHtmlEscaped();
  QPoint at = static_cast<QHelpEvent*>(event)->globalPos();
  if (verticalOffset_) {
    const int dy = qRound(uiRatio(*verticalOffset_));
    // With an offset the tooltip is anchored to the child's centre instead of the cursor. For a
    // child 40 high and a scaled offset of 24, the anchor is 44 down, 4 below its bottom edge.
    at = child_->mapToGlobal(QPoint(child_->width() / 2, child_->height() / 2 + dy));
  }
  QToolTip::showText(at, text, child_);
  return true;
}
