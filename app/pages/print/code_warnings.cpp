/*
 * Finds the codes of a label that would not print properly, describes them and asks whether to
 * print anyway. A scene is built for each distinct page, every element is put through the
 * renderer's code check, and the troubled ones are gathered up to a limit. The list becomes a
 * short text for a dialog, and a coroutine waits for the answer. Buttons and the closing of the
 * dialog all report to one answer object.
 */
#include "app/pages/print/code_warnings.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/model/ribbon_kinds.h"
#include "app/pages/print/print_pipeline.h"
#include "app/render/scene_builder.h"

#include <qcoro/qcorosignal.h>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <memory>
#include <optional>

namespace print {

namespace {

// Scene sizes are in board dots; an inch is 25.4 mm, so this factor turns them into millimetres.
constexpr double kMmPerDot = 25.4 / render::kCodeBoardDpi;
constexpr qsizetype kShownLines = 8;
constexpr qsizetype kShownContent = 30;

// Only the size of the printable rectangle is used, centred on the label: 380 wide on a label from
// 0 to 400 covers 10 to 390. An empty one means the whole label.
QRectF printableArea(const render::LabelScene& scene) {
  if (scene.printableRect.isEmpty()) return scene.labelRect;
  QRectF r(QPointF(), scene.printableRect.size());
  r.moveCenter(scene.labelRect.center());
  return r;
}

// One decimal below 10 mm, none from there on: 9.46 gives "9.5" and 12.4 gives "12".
QString mmText(double mm) { return QString::number(mm, 'f', mm < 10 ? 1 : 0); }

QString sizeText(const QSizeF& mm) { return mmText(mm.width()) + QStringLiteral(" x ") + mmText(mm.height()); }

QString shownContent(const QString& content) {
  // Line breaks and runs of spaces become single spaces, so an element stays on one line. Content
  // of 31 characters is cut to 29 plus the ellipsis, 30 in all.
  QString one = content.simplified();
  if (one.size() > kShownContent) one = one.left(kShownContent - 1) + QChar(0x2026);
  return QChar(0x00AB) + one + QChar(0x00BB);
}

QString lineOf(const ElementInError& e) {
  QString line = controlsMessage(nameKey(e.type)) + QLatin1Char(' ') + shownContent(e.content);
  // Page 0 stands for a check that was not made page by page, so no page is named.
  if (e.page > 0)
    line += QStringLiteral(" (") + controlsMessage(QStringLiteral("currentPage")) + QLatin1Char(' ') +
            QString::number(e.page) + QLatin1Char(')');
  line += QStringLiteral(": ") + QString::fromUtf8(render::kCodeErrorTip);
  if (e.trouble == render::CodeTrouble::tooSmall)
    line += QStringLiteral(" (") + sizeText(e.boxMm) + QStringLiteral(" mm < ") + sizeText(e.codeMm) +
            QStringLiteral(" mm)");
  if (e.cut) line += QStringLiteral(". ") + controlsMessage(QStringLiteral("editor_helpTips22"));
  return line;
}

}  // namespace

QList<ElementInError> elementsInError(const render::LabelScene& scene, const render::PrinterDots& grid, qint64 page) {
  QList<ElementInError> out;
  const QRectF area = printableArea(scene);
  for (const render::SceneElement& el : scene.elements) {
    const std::optional<render::CodeCheck> check = render::codeCheckOf(el, grid);
    // An element reaching past the printable area is not listed for that alone; the cut is only
    // noted on one whose code is in trouble.
    if (!check || check->trouble == render::CodeTrouble::none) continue;
    const QRectF& extent = check->covers;
    ElementInError e;
    e.page = page;
    e.tag = el.tag;
    e.type = el.type;
    e.content = check->content;
    e.trouble = check->trouble;
    e.boxMm = el.geometry.getRect().size() * kMmPerDot;
    e.codeMm = extent.size() * kMmPerDot;
    // A part-dot past the edge is rounding, not a cut.
    e.cut = !area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(extent);
    out << e;
  }
  return out;
}

QList<ElementInError> elementsInError(const TemplateModel& templateModel, const PageContent& content,
                                      const QList<qint64>& pages, bool perPage, const QRectF& printableRect, double dpi,
                                      qsizetype limit) {
  QList<ElementInError> out;
  QSet<qint64> seen;
  // Pages 2, 2, 3 are checked as 2 and 3. Without perPage only the first page is looked at and its
  // entries carry page 0.
  for (qint64 page : pages) {
    if (seen.contains(page)) continue;
    seen.insert(page);
    render::SceneSource source;
    source.templateModel = templateModel;
    source.wrappers = content.elementsFor(page);
    source.printableRect = printableRect;
    const render::LabelScene scene = render::sceneFromTemplate(source, render::RenderMode::print);
    const render::PrinterDots grid = render::printerDotsOver(scene.labelRect, templateModel, dpi);
    for (const ElementInError& e : elementsInError(scene, grid, perPage ? page : 0)) {
      out << e;
      // Tested after each entry, so a limit of 1 stops at the first trouble and builds no further
      // scene.
      if (out.size() >= limit) return out;
    }
    if (!perPage) break;
  }
  return out;
}

QString elementsInErrorText(const QList<ElementInError>& elements) {
  QStringList lines;
  for (qsizetype i = 0; i < elements.size() && i < kShownLines; ++i) lines << lineOf(elements[i]);
  // Eleven elements give eight lines and "+ 3".
  if (elements.size() > kShownLines) lines << QStringLiteral("+ ") + QString::number(elements.size() - kShownLines);
  return lines.join(QLatin1Char('\n'));
}

void CodeWarningAnswer::decide(bool goOn) {
  if (goOn_) return;
  goOn_ = goOn;
  // Sent from the event loop, not from inside the button's callback, so an answer given before the
  // asker begins to wait is not lost.
  QTimer::singleShot(0, this, [this] { emit decided(); });
}

QCoro::Task<bool> askGoOnDespiteErrors(QList<ElementInError> elements, QString goOnTitle) {
  // With nowhere to ask, the answer is to stop.
  if (!DialogLayer::instance()) co_return false;
  // Answered by a button, else stop when the dialog goes another way (its
  // close cross, a dismiss): its text goes with it.
  auto answer = std::make_unique<CodeWarningAnswer>();
  // The answer object ends with this coroutine while the dialog's callbacks may still run, so they
  // hold it only through this pointer.
  const QPointer<CodeWarningAnswer> to(answer.get());
  // Counts the extra "+ n" line too: eleven elements make 9 lines and a height of 230 + 28 * 9 =
  // 482.
  const qsizetype lines = std::min(elements.size(), kShownLines + 1);
  auto* text =
      new TextLocalize(elementsInErrorText(elements),
                       {.color = kBlackColor282828, .fontSize = 16, .textAlign = Qt::AlignLeft | Qt::AlignTop});
  text->setObjectName(QStringLiteral("codeWarningText"));
  QObject::connect(text, &QObject::destroyed, answer.get(), [to] {
    // After the button that dismissed it has had its turn.
    QTimer::singleShot(0, to.data(), [to] {
      if (to) to->decide(false);
    });
  });
  CustomDialogArgs args;
  args.title = QStringLiteral("tips");
  // The arguments own the text from here on, so its name and its destroyed connection are set
  // before.
  args.contentWidget.reset(text);
  args.oktitle = goOnTitle;
  args.cancelTitle = QStringLiteral("button_cancel");
  args.onOK = [to] {
    if (to) to->decide(true);
  };
  args.onCancel = [to] {
    if (to) to->decide(false);
  };
  args.width = 640;
  args.height = 230 + 28 * double(lines);
  args.tag = QString::fromLatin1(kCodeWarningTag);
  args.clickMaskDismiss = false;
  customDialog(std::move(args));
  co_await qCoro(answer.get(), &CodeWarningAnswer::decided);
  co_return answer->goOn();
}

}  // namespace print
