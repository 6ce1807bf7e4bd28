#pragma once
// Codes that would print wrong, found before a print or an export runs:
// content the symbology refuses (placeholder bars print in its place) and
// codes larger than their element at one printer dot per module (they
// spill past it, and past the label when it stands near the edge). The
// user is told which elements and why, and chooses to go on or to stop.
#include "app/model/template_model.h"
#include "app/render/code_painters.h"
#include "app/render/label_scene.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace print {

class PageContent;

struct ElementInError {
  qint64 page = 0;  // the page that shows it so; 0 when every page alike
  qint64 tag = -1;
  RibbonType type = RibbonType::empty;
  QString content;
  render::CodeTrouble trouble = render::CodeTrouble::none;
  QSizeF boxMm;      // the element's box
  QSizeF codeMm;     // what the code takes when printed (its box when it fits)
  bool cut = false;  // the code reaches past the label's printable area
  bool operator==(const ElementInError&) const = default;
};

// The elements of one drawn label in error on the dot grid `grid` (the
// printer's, or an export picture's pixels), in drawing order.
QList<ElementInError> elementsInError(const render::LabelScene& scene, const render::PrinterDots& grid,
                                      qint64 page = 0);

// The elements in error on the pages of a run (each page once, in order;
// `perPage` false: the label of the first page stands for all), at most
// `limit`; on the grid a print at `dpi` draws with.
QList<ElementInError> elementsInError(const TemplateModel& templateModel, const PageContent& content,
                                      const QList<qint64>& pages, bool perPage, const QRectF& printableRect, double dpi,
                                      qsizetype limit = 50);

// One line per element, in the current language.
QString elementsInErrorText(const QList<ElementInError>& elements);

// The warning over the dialog layer: the elements and two buttons, `goOnTitle`
// (a message key) and cancel. Answers true for go on; false for stop or when
// the dialog is closed otherwise.
QCoro::Task<bool> askGoOnDespiteErrors(QList<ElementInError> elements, QString goOnTitle);

// The warning's answer on its way: the first decision counts, and
// `decided` follows from the event loop, once the dialog's button (which
// dismisses the dialog before it acts) has run.
class CodeWarningAnswer : public QObject {
  Q_OBJECT
 public:
  void decide(bool goOn);
  [[nodiscard]] bool goOn() const { return goOn_.value_or(false); }

 signals:
  void decided();

 private:
  std::optional<bool> goOn_;
};

// The warning's tag in the dialog layer.
inline constexpr const char* kCodeWarningTag = "codeWarning";

}  // namespace print
