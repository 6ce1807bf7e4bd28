#pragma once
// Whether the texts a window shows fit their places: every visible text
// control, label and button of a window is measured in its own font, and
// each one whose text needs more room than its place gives (or that its
// parents clip) is reported with the room it had and the room it needed.
#include "app/controls/text_localize.h"
#include "app/l10n/global_messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace ztest {

// The part of `w` that its ancestors up to `root` leave visible, in w's own
// coordinates.
inline QRect visiblePartOf(const QWidget* w, const QWidget* root) {
  QRect shown = w->rect();
  const QWidget* child = w;
  for (const QWidget* p = w->parentWidget(); p && child != root; child = p, p = p->parentWidget()) {
    const QRect parentInW(w->mapFrom(p, QPoint(0, 0)), p->size());
    shown &= parentInW;
  }
  return shown;
}

inline QString textFitName(const QWidget* w) {
  return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// Whether a pointer resting on `w` shows `whole` as its tooltip: the
// pointer reaches it (nothing on the way up to `root` lets mouse events
// through) and the help event it would get brings up that text.
inline bool showsWholeAsTooltip(const QWidget* w, const QWidget* root, const QString& whole) {
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    if (p->testAttribute(Qt::WA_TransparentForMouseEvents)) return false;
    if (p == root) break;
  }
  auto* target = const_cast<QWidget*>(w);
  const QPoint at = target->rect().center();
  QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &help);
  const bool shown = QToolTip::isVisible() && QToolTip::text() == whole;
  QToolTip::hideText();
  return shown;
}

// One line per text that does not fit; empty when all do. Texts drawn
// shrunk to their width (scale-down) fit by construction. A text that a
// fixed place cuts short at its end is fine where it shows whole as the
// tooltip under the pointer.
inline QStringList textsThatDoNotFit(const QWidget* root) {
  QStringList bad;
  const QChar ellipsis(0x2026);
  auto squeeze = [](QString s) {
    s.remove(QChar::LineSeparator).remove(u'\n').remove(u' ');
    return s;
  };
  for (const QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || w->width() <= 0) continue;
    const QRect shown = visiblePartOf(w, root);
    if (const auto* t = qobject_cast<const TextLocalize*>(w)) {
      const QString text = t->shownText();
      if (text.trimmed().isEmpty()) continue;
      const QStringList lines = t->shownLines();
      const QFontMetricsF m(t->textStyle().font());
      double widest = 0;
      // A wrapped line's trailing spaces take no room: the layout hangs them
      // past the line's end.
      for (const QString& line : lines) {
        QString ink = line;
        while (!ink.isEmpty() && ink.back().isSpace()) ink.chop(1);
        widest = std::max(widest, m.horizontalAdvance(ink));
      }
      const bool cut = squeeze(lines.join(QString())) != squeeze(text) ||
                       (!lines.isEmpty() && lines.last().endsWith(ellipsis) && !text.endsWith(ellipsis));
      const double height = lines.size() * m.height();
      const bool cutWithTooltip = cut && t->args().overflow == TextOverflow::ellipsis && widest <= t->width() + 0.5 &&
                                  showsWholeAsTooltip(t, root, text);
      if ((cut && !cutWithTooltip) || widest > t->width() + 0.5)
        bad << QStringLiteral("%1 %2: \"%3\" needs %4 px, has %5 (%6 lines shown)")
                   .arg(textFitName(w), cut ? QStringLiteral("cut") : QStringLiteral("too wide"), text)
                   .arg(m.horizontalAdvance(text), 0, 'f', 0)
                   .arg(t->width())
                   .arg(lines.size());
      else if (shown.width() + 0.5 < std::min<double>(t->width(), widest) ||
               shown.height() + 0.5 < std::min<double>(t->height(), height))
        bad << QStringLiteral("%1 clipped by its parents: \"%2\" shown %3 x %4 of %5 x %6")
                   .arg(textFitName(w), text)
                   .arg(shown.width())
                   .arg(shown.height())
                   .arg(qRound(widest))
                   .arg(qRound(height));
      continue;
    }
    QString text;
    QFont font = w->font();
    int room = w->contentsRect().width();
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
      if (l->wordWrap() || !l->pixmap().isNull()) continue;
      text = l->text();
      if (Qt::mightBeRichText(text)) {
        QTextDocument d;
        d.setHtml(text);
        text = d.toPlainText();
      }
      room -= 2 * l->margin() + l->indent() * (l->indent() > 0 ? 1 : 0);
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
      text = b->text();
      room -= 8;  // the button frame's padding
    } else {
      continue;
    }
    if (text.trimmed().isEmpty()) continue;
    const double needed = QFontMetricsF(font).horizontalAdvance(text);
    if (needed > room + 0.5 || needed > shown.width() + 0.5)
      bad << QStringLiteral("%1: \"%2\" needs %3 px, has %4 (shown %5)")
                 .arg(textFitName(w), text)
                 .arg(needed, 0, 'f', 0)
                 .arg(room)
                 .arg(shown.width());
  }
  return bad;
}

// Switches the texts and the direction of the whole program for a test.
inline bool useLanguage(const QString& locale) {
  if (!initializeMessages(locale)) return false;
  GlobalMessages::instance().setDefaultLocale(locale);
  QApplication::setLayoutDirection(QLocale(locale).textDirection());
  relocalizeViews();
  return true;
}

// The rows of a texts-fit test: English, and Arabic (right to left).
inline void addTextFitRows() {
  QTest::addColumn<QString>("locale");
  QTest::newRow("English") << QStringLiteral("en");
  QTest::newRow("Arabic") << QStringLiteral("ar");
}

// The language of the test's data row (its "locale" column) for as long as
// it lives; English again after it.
class RowLanguage {
 public:
  RowLanguage()
      : locale_(*static_cast<QString*>(QTest::qData("locale", qMetaTypeId<QString>()))), ok_(useLanguage(locale_)) {}
  ~RowLanguage() { (void)useLanguage(QStringLiteral("en")); }
  RowLanguage(const RowLanguage&) = delete;
  RowLanguage& operator=(const RowLanguage&) = delete;
  bool ok() const { return ok_; }
  const QString& locale() const { return locale_; }

 private:
  QString locale_;
  bool ok_;
};

}  // namespace ztest
