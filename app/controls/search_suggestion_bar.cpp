/*
 * Keeps a search input, a clear button and a floating suggestion list in step with one text
 * controller. Each change of the controller's text runs refresh, which filters the suggestions
 * anew and resets the highlight. Focus on the input opens the list and loss of focus hides it,
 * both seen through the event filter, which also handles the arrow and Enter keys. A click on an
 * entry and Enter on the highlighted one both end in pick, which closes the list and hands the
 * text to the callback.
 */
#include "app/controls/search_suggestion_bar.h"

#include "app/controls/control_bases.h"
#include "app/controls/text_localize.h"
#include "app/controls/tool_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>

QStringList filterSuggestions(const QStringList& suggestions, const QString& typed) {
  if (typed.isEmpty()) return suggestions;
  QStringList out;
  for (const QString& s : suggestions)
    if (s.contains(typed, Qt::CaseInsensitive)) out << s;
  return out;
}

SearchSuggestionBar::SearchSuggestionBar(TextEditingController* controller, QStringList suggestionList,
                                         std::function<void(const QString&)> onSuggestionTap,
                                         SearchSuggestionOptions options, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      suggestions_(std::move(suggestionList)),
      onSuggestionTap_(std::move(onSuggestionTap)),
      o_(std::move(options)) {
  // A width or height given in the options is taken as pixels; only the defaults are scaled here.
  width_ = o_.width.value_or(uiRatio(300));
  height_ = o_.height.value_or(uiRatio(40));
  setFixedSize(int(std::lround(width_)), int(std::lround(height_)));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(int(uiRatio(5)), 0, int(uiRatio(5)), 0);
  row->setSpacing(0);
  auto* icon = new QLabel(this);
  const int iconSide = int(uiRatio(25));
  icon->setFixedSize(iconSide, iconSide);
  icon->setPixmap(tintedPicture(QStringLiteral(":/assets/icons/search@3x.png"), QSize(iconSide, iconSide), {}));
  row->addWidget(icon);

  input_ = new ControlledLineEdit(controller_, this);
  // At a scale of 1 the default bar of 300 gives the input 243. The margins, magnifier and clear
  // button take another 50, which leaves 7 for the stretch.
  input_->setFixedWidth(int(std::lround(0.81 * width_)));
  input_->setFocusPolicy(Qt::ClickFocus);
  input_->setFont(appFont(14));
  input_->setFrame(false);
  input_->setTextMargins(int(uiRatio(5)), int(uiRatio(5)), int(uiRatio(5)), 0);
  input_->setStyleSheet(QStringLiteral("QLineEdit{border:none;background:transparent;color:#282828;}"));
  input_->setPlaceholderText(controlsMessage(QStringLiteral("home_search")));
  // The filter sees the input's focus and key events before the input does, so the list can react
  // to them without a subclass.
  input_->installEventFilter(this);
  row->addWidget(input_);
  row->addStretch(1);

  clearBtn_ = new QLabel(this);
  const int clearSide = int(uiRatio(15));
  clearBtn_->setFixedSize(clearSide, clearSide);
  clearBtn_->setPixmap(
      tintedPicture(QStringLiteral(":/assets/icons/clean_btn40@2x.png"), QSize(clearSide, clearSide), {}));
  clearBtn_->setCursor(Qt::PointingHandCursor);
  clearBtn_->installEventFilter(this);
  row->addWidget(clearBtn_);

  connect(controller_, &TextEditingController::changed, this, &SearchSuggestionBar::refresh);
  // The first call sets the clear button and shown_ for the text the controller already holds, so
  // the list has its entries ready when it is first built.
  refresh();
}

SearchSuggestionBar::~SearchSuggestionBar() = default;

QWidget* SearchSuggestionBar::clearButton() const { return clearBtn_; }

QWidget* SearchSuggestionBar::suggestionsBox() const { return box_ && box_->isVisible() ? box_.data() : nullptr; }

bool SearchSuggestionBar::showsNoContent() const { return suggestionsBox() && noContent_ && noContent_->isVisible(); }

// The offset counts from the input's corner, not the bar's. At a scale of 1 three entries give a
// height of 120, eight would need 320 and are cut to the limit of 200, and no entries give 60 for
// the notice.
QRectF SearchSuggestionBar::suggestionsRect() const {
  const QPointF off = o_.suggestionsListOffset.value_or(QPointF(-uiRatio(30), height_ + uiRatio(5)));
  const double w = o_.suggestionsWidth.value_or(uiRatio(200));
  const double maxH = o_.maxSuggestionBoxHeight.value_or(uiRatio(200));
  const double entryH = uiRatio(40);
  const double h = shown_.isEmpty() ? uiRatio(60) : std::min(maxH, entryH * shown_.size());
  return {QPointF(input_->pos()) + off, QSizeF(w, h)};
}

void SearchSuggestionBar::refresh() {
  clearBtn_->setVisible(!controller_->text().isEmpty());
  // Without suggestion mode shown_ stays empty and highlighted_ stays -1; only the clear button
  // follows the text.
  if (!o_.showSuggestion) return;
  shown_ = filterSuggestions(suggestions_, controller_->text());
  highlighted_ = shown_.isEmpty() ? -1 : 0;
  // The list does not exist until the input first gets focus; showList then fills it from shown_
  // and highlighted_, which are kept up to date here meanwhile.
  if (list_) {
    list_->clear();
    list_->addItems(shown_);
    list_->setCurrentRow(highlighted_);
  }
  // The number of matches sets the height and decides between list and notice, so an open box must
  // be placed again.
  if (box_ && box_->isVisible()) placeList();
}

void SearchSuggestionBar::showList(bool show) {
  if (!o_.showSuggestion) return;
  if (!show) {
    if (box_) box_->hide();
    return;
  }
  // Built on first use and only hidden afterwards, so later calls just place and show it again.
  if (!box_) {
    // The list floats over the window, so it is not clipped by the bar's parents.
    box_ = new QWidget(window());
    box_->setAttribute(Qt::WA_StyledBackground);
    box_->setStyleSheet(QStringLiteral("background:white;"));
    auto* lay = new QVBoxLayout(box_);
    lay->setContentsMargins(0, 0, 0, 0);
    list_ = new QListWidget(box_);
    // If a click on the list took the focus, the input would lose it and the box would hide before
    // the click could count as a choice.
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setFont(appFont(18));
    // The item height of 40 units less one pixel, plus the border of one pixel, matches the entry
    // height that suggestionsRect reckons with. Change both together.
    list_->setStyleSheet(QStringLiteral("QListWidget::item{height:%1px;padding-left:%2px;padding-right:%2px;"
                                        "border-bottom:1px solid #EEEEEE;color:black;}")
                             .arg(int(uiRatio(40)) - 1)
                             .arg(int(uiRatio(12))));
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { pick(list_->row(it)); });
    lay->addWidget(list_);
    noContent_ = new QLabel(box_);
    noContent_->setAlignment(Qt::AlignCenter);
    lay->addWidget(noContent_);
    list_->addItems(shown_);
    list_->setCurrentRow(highlighted_);
  }
  placeList();
  box_->show();
  box_->raise();
}

void SearchSuggestionBar::placeList() {
  if (!box_) return;
  const QRectF r = suggestionsRect();
  // The box is a child of the window, so the bar's coordinates must be mapped to the window's
  // before they can serve as its geometry.
  const QPoint topLeft = mapTo(window(), r.topLeft().toPoint());
  box_->setGeometry(QRect(topLeft, r.size().toSize()));
  const bool none = shown_.isEmpty();
  list_->setVisible(!none);
  noContent_->setText(controlsMessage(QStringLiteral("tips_nullContent")));
  noContent_->setVisible(none);
}

// Takes a row of the filtered list, not of the full suggestions. It does not write the choice into
// the controller; that is left to the callback.
void SearchSuggestionBar::pick(int index) {
  if (index < 0 || index >= shown_.size()) return;
  // A copy, because the callback may set the controller's text, which runs refresh and replaces
  // shown_ while the text is still in use.
  const QString text = shown_[index];
  showList(false);
  // With the focus gone, a later click on the input brings a new FocusIn and so opens the list
  // again.
  input_->clearFocus();
  llog().d(QStringLiteral("选择了建议 ") + text);
  if (onSuggestionTap_) onSuggestionTap_(text);
}

bool SearchSuggestionBar::eventFilter(QObject* obj, QEvent* e) {
  if (obj == clearBtn_ && e->type() == QEvent::MouseButtonRelease && isEnabled()) {
    controller_->setText(QString());
    if (o_.onCleanTap) o_.onCleanTap();
    return true;
  }
  if (obj == input_) {
    // Focus events break out of the switch and go on to the input, which needs them for its
    // cursor. Keys handled here return true, so the input never sees them.
    switch (e->type()) {
      case QEvent::FocusIn: showList(true); break;
      case QEvent::FocusOut: showList(false); break;
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool listShown = o_.showSuggestion && box_ && box_->isVisible();
        if (listShown && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && !shown_.isEmpty()) {
          const int n = int(shown_.size());
          // Adding n - 1 is a step back that never goes negative. With three entries, Up from 0
          // gives (0 + 2) % 3 = 2, and Down from 2 gives 0.
          highlighted_ = (highlighted_ + (k->key() == Qt::Key_Down ? 1 : n - 1)) % n;
          list_->setCurrentRow(highlighted_);
          return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
          // refresh highlights the first match, so Enter in an open list with matches picks an
          // entry. onSubmit gets the typed text when nothing matches, the list is hidden or
          // suggestion mode is off.
          if (listShown && highlighted_ >= 0) {
            pick(highlighted_);
          } else if (o_.onSubmit) {
            o_.onSubmit(controller_->text());
          }
          return true;
        }
        break;
      }
      default: break;
    }
  }
  return QWidget::eventFilter(obj, e);
}

void SearchSuggestionBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), o_.bgColor);
}

void SearchSuggestionBar::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) {
    input_->setPlaceholderText(controlsMessage(QStringLiteral("home_search")));
    // placeList also sets the notice's text, so it runs even for a hidden box to fetch the new
    // language.
    if (box_) placeList();
  }
  QWidget::changeEvent(e);
}

SearchSuggestionBar* searchSuggestionBar(TextEditingController* controller, QStringList suggestionList,
                                         std::function<void(const QString&)> onSuggestionTap,
                                         SearchSuggestionOptions options, QWidget* parent) {
  return new SearchSuggestionBar(controller, std::move(suggestionList), std::move(onSuggestionTap), std::move(options),
                                 parent);
}
