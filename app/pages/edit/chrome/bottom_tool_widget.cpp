/*
 * Shows one board's status bar and keeps it in step with the board. All but the divider line sits
 * in one content widget, which rebuild() throws away and makes anew when the template or the
 * selection changes. Two lighter paths avoid that: a change in the single selected element's
 * location rewrites the position text, and a zoom change moves the slider's handle while its
 * limits hold. Both reach their widgets through members that rebuild() sets again, so they act on
 * the present content. Rotation runs from the button to the template, then to the elements, then
 * to the view.
 */
#include "app/pages/edit/chrome/bottom_tool_widget.h"

#include "app/controls/image_btn_widget.h"
#include "app/controls/qz_text_style.h"
#include "app/controls/slider_drop_widget.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/chrome/chrome_board_view.h"
#include "app/pages/edit/chrome/chrome_icons.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/element_commands.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/edit/state/printer_facts.h"
#include "app/pages/edit/state/template_settings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

// Angles are matched exactly, not wrapped to one turn: 450 is not taken as 90 but falls to left,
// and so does -90.
PaperDirection paperDirectionOf(qint64 rotation) {
  switch (rotation) {
    case 90: return PaperDirection::up;
    case 180: return PaperDirection::right;
    case 270: return PaperDirection::down;
    default: return PaperDirection::left;
  }
}

namespace {

class PaperArrow : public QWidget {
 public:
  PaperArrow(PaperDirection d, QWidget* parent) : QWidget(parent), d_(d) {
    setFixedSize(qRound(uiRatio(20)), qRound(uiRatio(20)));
    setObjectName(QStringLiteral("paperArrow"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    // Drawn pointing right, turned to its direction.
    const double turn[] = {-90, 0, 90, 180};
    // The angles stand in the order of PaperDirection's values (up, right, down, left), so a
    // change to the enum's order must be made in the array too. Positive angles turn clockwise on
    // screen, hence -90 for up.
    p.rotate(turn[int(d_)]);
    // The origin is now the widget's centre. At a width of 20, r is 8: the shaft runs from -8 to 8
    // and the head's strokes end at (2.8, -4.8) and (2.8, 4.8), which leaves room for the pen at
    // the edges.
    const double r = width() * 0.4;
    p.setPen(QPen(kBlackColor282828, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(-r, 0), QPointF(r, 0));
    p.drawLine(QPointF(r, 0), QPointF(r * 0.35, -r * 0.6));
    p.drawLine(QPointF(r, 0), QPointF(r * 0.35, r * 0.6));
  }

 private:
  PaperDirection d_;
};

QWidget* bottomWhiteBox(QWidget* parent, double w, double h) {
  auto* box = new QWidget(parent);
  box->setFixedSize(qRound(uiRatio(w)), qRound(uiRatio(h)));
  // The style sheet paints the background; a palette fill would show as square corners behind the
  // rounded ones.
  box->setAutoFillBackground(false);
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(QStringLiteral("background:white;border-radius:%1px;").arg(qRound(uiRatio(8))));
  return box;
}

QString bottomMM(double v) { return QString::number(v, 'f', 1); }

// The 110 of space before the bar's first text, on the side the language
// reads from (a layout mirrors its items, not its margins).
QMargins bottomLeadingSpace(Qt::LayoutDirection direction) {
  const int lead = qRound(uiRatio(110));
  return direction == Qt::RightToLeft ? QMargins(0, 0, lead, 0) : QMargins(lead, 0, 0, 0);
}

}  // namespace

BottomToolWidget::BottomToolWidget(OpenBoard& board, ChromeBoardView* view, QWidget* parent)
    : QWidget(parent), board_(board), view_(view) {
  setObjectName(QStringLiteral("bottomToolWidget"));
  setFixedHeight(qRound(kBottomToolHeight()));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kColorGreyF8F8F8);
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* divider = new QWidget(this);
  divider->setFixedHeight(qMax(1, qRound(uiRatio(1))));
  divider->setAutoFillBackground(true);
  QPalette dp = divider->palette();
  dp.setColor(QPalette::Window, kCutOffRuleColor);
  divider->setPalette(dp);
  column->addWidget(divider);
  // The template, the selection and the view may each be missing; the bar then goes without that
  // source's updates, and the text and slider code falls back to defaults.
  if (EditTemplateViewModel* t = board_.templateViewModel())
    connect(t, &EditTemplateViewModel::changed, this, &BottomToolWidget::rebuild);
  if (EditTapRibbonViewModel* s = board_.selection())
    connect(s, &EditTapRibbonViewModel::changed, this, &BottomToolWidget::rebuild);
  if (view_) connect(view_, &ChromeBoardView::zoomChanged, this, &BottomToolWidget::onZoom);
  rebuild();
}

QString BottomToolWidget::sizeText() const {
  const QSizeF mm = board_.getLastState().getLabelSizeMM();
  return QStringLiteral(" ") + bottomMM(mm.width()) + "mm x " + bottomMM(mm.height()) + "mm";
}

// Gives the element's offset from the label's top left corner, not from the board's. With the
// label's left at 100 and the element's x at 303, the difference of 203 reads as 25.4mm. With
// nothing selected, or more than one element, both values stay 0.0.
QString BottomToolWidget::positionText() const {
  double x = 0, y = 0;
  EditTapRibbonViewModel* s = board_.selection();
  EditAllRibbon* list = board_.allRibbon();
  if (s && list && !s->state().isEmpty()) {
    const RibbonList views = list->getAllRibbonElements(s->getTapRibbonsTags());
    if (views.size() == 1) {
      const QRectF label = board_.templateViewModel() ? board_.templateViewModel()->getLabelBgRect() : QRectF();
      const EditRibbonLocationModel& g = views.first()->location().state();
      x = (g.x - label.left()) / 203 * 25.4;
      y = (g.y - label.top()) / 203 * 25.4;
    }
  }
  return bottomMM(x) + "mm   " + bottomMM(y) + "mm";
}

PaperDirection BottomToolWidget::direction() const { return paperDirectionOf(board_.getLastState().rotation); }

bool BottomToolWidget::showsRotate() const { return !isColorPrinter(board_.getLastState().device); }

// Moves the location watch to the element that is selected now. The old connection is cut first,
// or earlier elements would go on rewriting the text and connections would pile up with each
// rebuild. Unless exactly one element is found, nothing is watched.
void BottomToolWidget::watchSelected() {
  if (watchedConnection_) disconnect(watchedConnection_);
  watched_ = nullptr;
  EditTapRibbonViewModel* s = board_.selection();
  EditAllRibbon* list = board_.allRibbon();
  if (!s || !list || s->state().isEmpty()) return;
  const RibbonList views = list->getAllRibbonElements(s->getTapRibbonsTags());
  if (views.size() != 1) return;
  watched_ = &views.first()->location();
  // The text follows a drag without rebuilding the bar.
  watchedConnection_ = connect(watched_, &RibbonLocationViewModel::changed, this, [this] {
    if (position_) position_->setText(controlsMessage(QStringLiteral("editor_position")) + positionText());
  });
}

void BottomToolWidget::rebuild() {
  // The old content is taken out of the layout at once but deleted later, because a rebuild can
  // start inside a click on one of its own buttons: rotating changes the template, and the button
  // must outlive its handler.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = new QWidget(this);
  static_cast<QVBoxLayout*>(layout())->addWidget(content_, 1);
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(bottomLeadingSpace(layoutDirection()));
  row->setSpacing(0);
  size_ = new TextLocalize(QStringLiteral("editor_templateSize"), {.fontSize = 14, .notTranslate = sizeText()});
  size_->setObjectName(QStringLiteral("sizeText"));
  row->addWidget(size_);
  row->addSpacing(qRound(uiRatio(5)));
  row->addWidget(new PaperArrow(direction(), content_));
  row->addSpacing(qRound(uiRatio(20)));
  auto* sep = new QWidget(content_);
  sep->setFixedSize(qRound(uiRatio(2)), qRound(uiRatio(40)));
  sep->setAutoFillBackground(true);
  QPalette sp = sep->palette();
  sp.setColor(QPalette::Window, kColorGreyE8E8E8);
  sep->setPalette(sp);
  row->addWidget(sep);
  row->addSpacing(qRound(uiRatio(20)));
  position_ = new QLabel(controlsMessage(QStringLiteral("editor_position")) + positionText(), content_);
  position_->setFont(appTextStyle({.fontSize = 14}).font());
  position_->setObjectName(QStringLiteral("positionText"));
  // The fixed width keeps the items after it in place while the numbers grow and shrink during a
  // drag.
  position_->setFixedWidth(qRound(uiRatio(210)));
  row->addWidget(position_);
  // The button callbacks hold guarded pointers, so a call that comes after the bar or the view is
  // gone does nothing.
  const QPointer<BottomToolWidget> self(this);
  if (showsRotate()) {
    QWidget* box = bottomWhiteBox(content_, 40, 40);
    box->setObjectName(QStringLiteral("rotateBox"));
    auto* inner = new QHBoxLayout(box);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* rotate = new ImageBtnWidget(
        chromeIcon(QStringLiteral("editor_rationTemplate")), QStringLiteral("editor_rationTemplate"),
        [self] {
          if (self) self->rotateTemplate();
        },
        30, 30);
    rotate->setObjectName(QStringLiteral("rotateTemplate"));
    inner->addWidget(rotate, 0, Qt::AlignCenter);
    row->addWidget(box);
  }
  row->addSpacing(qRound(uiRatio(20)));
  QWidget* zoomBox = bottomWhiteBox(content_, 280, 40);
  zoomBox->setObjectName(QStringLiteral("zoomBox"));
  auto* zoomRow = new QHBoxLayout(zoomBox);
  zoomRow->setContentsMargins(qRound(uiRatio(20)), 0, 0, 0);
  zoomRow->setSpacing(0);
  const QPointer<ChromeBoardView> view = view_;
  auto* fit = new ImageBtnWidget(
      chromeIcon(QStringLiteral("editor_autoFit")), QStringLiteral("editor_autoFit"),
      [view] {
        if (view) view->autoFitSize();
      },
      30, 30);
  fit->setObjectName(QStringLiteral("autoFit"));
  zoomRow->addWidget(fit);
  zoomRow->addSpacing(qRound(uiRatio(5)));
  // Remembered so that onZoom() can tell whether the limits have changed. The values used without
  // a view are the ones a base zoom of 1 gives.
  sliderMin_ = view_ ? view_->minZoom() : 0.8;
  sliderMax_ = view_ ? view_->maxZoom() : 3;
  // A zoom under the lower limit is shown at the limit: with a base zoom of 1, a zoom of 0.7 puts
  // the handle at 0.8.
  const double shown = std::max(view_ ? view_->zoom() : 1.0, sliderMin_);
  // The zoom box is white: the track's unfilled part is grey so the whole
  // track shows.
  const SliderDropOptions track{0.1, 220.0, std::nullopt, kGrayTextColor};
  slider_ = sliderDropWidget([](int, double, double) {},
                             [view](int, double v, double) {
                               if (view) view->zoomTemplate(v);
                             },
                             {shown}, sliderMax_, sliderMin_, track);
  slider_->setObjectName(QStringLiteral("zoomSlider"));
  slider_->setToolTip(QString::number(shown));
  zoomRow->addWidget(slider_);
  zoomRow->addStretch(1);
  row->addWidget(zoomBox);
  row->addStretch(1);
  // A new selection is one of the reasons for a rebuild, so the watched element is looked up again
  // each time.
  watchSelected();
}

// The position label holds finished text, so a new language has to write it again. A new layout
// direction needs only the margins swapped, as the row mirrors its items by itself.
void BottomToolWidget::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange && position_)
    position_->setText(controlsMessage(QStringLiteral("editor_position")) + positionText());
  if (e->type() == QEvent::LayoutDirectionChange && content_ && content_->layout())
    content_->layout()->setContentsMargins(bottomLeadingSpace(layoutDirection()));
  QWidget::changeEvent(e);
}

// Follows the view's zoom. Exact comparison of the limits is enough, since both sides come from
// the same formula and differ only when the base zoom does.
void BottomToolWidget::onZoom() {
  if (!view_ || !slider_) return rebuild();
  // The limits follow the base zoom; while they stay, only the handle moves
  // (a rebuild would end a drag of it).
  if (view_->minZoom() != sliderMin_ || view_->maxZoom() != sliderMax_) return rebuild();
  const double shown = std::max(view_->zoom(), sliderMin_);
  slider_->setValue(shown);
  slider_->setToolTip(QString::number(shown));
}

void BottomToolWidget::rotateTemplate() {
  EditTemplateViewModel* vm = board_.templateViewModel();
  if (!vm) return;
  // Copied before the turn: the elements' update needs the label's frame from both before and
  // after it.
  const QRectF before = vm->getLabelBgRect();
  EditTemplateSettings::updateRotation(*vm);
  // Elements keep their board place; stored geometry and the undo history
  // follow the turned label, so undo and redo do not move them.
  if (EditAllRibbon* list = board_.allRibbon())
    EditAllRibbonCommands::updateLabelFrame(*list, before, vm->getLabelBgRect());
  if (view_) {
    // The fit has to come after the turn, as it reads the label's new size; canDrag() then gets
    // the zoom that the fit produced.
    view_->setNewZoomAnPosition();
    view_->canDrag(view_->zoom());
  }
}

// The bar is made without a parent; the caller has to place it in a layout or otherwise own it.
BottomToolWidget* EditorChromeParts::getBottomToolWidget(OpenBoard& board, ChromeBoardView* view) {
  return new BottomToolWidget(board, view);
}
