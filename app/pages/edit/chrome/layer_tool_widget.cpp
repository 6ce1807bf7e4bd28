/*
 * Shows a column of layer commands that act on the selected elements. A static table supplies each
 * button's icon, caption, command and smallest selection. Every selection or language change
 * rebuilds the buttons, which capture the selected tags at that moment, and a click passes those
 * tags with the board's element list to the command.
 */
#include "app/pages/edit/chrome/layer_tool_widget.h"

#include "app/controls/tool_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/chrome/chrome_icons.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_all_ribbon_layer.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/open_boards.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

const QList<LayerToolWidget::Entry>& LayerToolWidget::entries() {
  using namespace EditAllRibbonLayer;
  // The last number is the smallest selection that enables the button. With two elements selected
  // the two distribution buttons are grey and the other ten work; with none, all are grey.
  static const QList<Entry> list{
      {"layer_align_left", "eidtor_alignLeft", &moveToLeft, 1},
      {"layer_center_horizontally", "eidtor_alignHorizontal", &moveToHorizontalCenter, 1},
      {"layer_align_right", "eidtor_alignRight", &moveToRight, 1},
      {"layer_align_top", "eidtor_alignTop", &moveToTop, 1},
      {"layer_center_vertically", "eidtor_alignVerticalCenter", &moveToVerticalCenter, 1},
      {"layer_align_bottom", "eidtor_alignBottom", &moveToBottom, 1},
      {"layer_split_horizontally", "eidtor_distributeHorizontally", &horizontalDivideLayer, 3},
      {"layer_split_vertically", "eidtor_distributeVertically", &verticalDivideLayer, 3},
      {"layer_place_on_top", "eidtor_moveTop", &moveLayerTop, 1},
      {"layer_place_on_bottom", "eidtor_moveBottom", &moveLayerBottom, 1},
      {"layer_move_up", "eidtor_moveUpOneLayer", &moveLayerUp, 1},
      {"layer_move_down", "eidtor_moveDownOneLayer", &moveLayerDown, 1},
  };
  return list;
}

LayerToolWidget::LayerToolWidget(OpenBoard& board, QWidget* parent) : QWidget(parent), board_(board) {
  setObjectName(QStringLiteral("layerToolWidget"));
  setFixedWidth(qRound(kRibbonLayerToolWidth()));
  // A plain QWidget paints its palette's window colour only with this flag on, so the white set
  // below depends on it.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* column = new QWidget(this);
  column->setObjectName(QStringLiteral("layerColumn"));
  column->setLayout(new QVBoxLayout);
  column->layout()->setContentsMargins(0, 0, 0, 0);
  row->addWidget(column, 1);
  auto* divider = new QWidget(this);
  divider->setFixedWidth(2);
  divider->setAutoFillBackground(true);
  QPalette dp = divider->palette();
  dp.setColor(QPalette::Window, kColorGreyE8E8E8);
  divider->setPalette(dp);
  row->addWidget(divider);
  // Without a selection model the toolbar is built once and its buttons stay disabled, since the
  // tag list is empty.
  if (EditTapRibbonViewModel* s = board_.selection())
    connect(s, &EditTapRibbonViewModel::changed, this, &LayerToolWidget::rebuild);
  rebuild();
}

void LayerToolWidget::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) rebuild();
  QWidget::changeEvent(e);
}

void LayerToolWidget::rebuild() {
  // Found by object name, so the constructor must create and name the column before its first
  // rebuild, and the two names must match.
  QWidget* column = findChild<QWidget*>(QStringLiteral("layerColumn"));
  if (content_) {
    content_->hide();
    // Unparenting takes the old content out of the column's layout at once. Deletion waits because
    // this call may come from a click on one of its buttons.
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = new QWidget(column);
  column->layout()->addWidget(content_);
  auto* buttons = new QVBoxLayout(content_);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  // The tags as they are at this build.
  const QList<qint64> tags = board_.selection() ? board_.selection()->getTapRibbonsTags() : QList<qint64>{};
  const QPointer<OpenBoard> board(&board_);
  auto* spread = new QWidget(content_);
  spread->setFixedHeight(qRound(uiRatio(590)));
  auto* spreadLayout = new QVBoxLayout(spread);
  spreadLayout->setContentsMargins(0, 0, 0, 0);
  spreadLayout->setSpacing(0);
  for (const Entry& e : entries()) {
    // For example, 2 tags against a need of 3 gives a disabled button.
    const bool enabled = tags.size() >= e.needs;
    auto command = e.command;
    auto* b = new LayerBtnWidget(
        chromeIconPath(QLatin1String(e.icon)), QLatin1String(e.key), enabled ? QColor(Qt::black) : kGrayTextColor,
        // The shared button passes taps on even when grey.
        [board, tags, command, enabled] {
          // Uses the tags captured at build time, which stay current because a selection change
          // replaces the buttons. The guarded pointer covers a board that has closed.
          if (enabled && board && board->allRibbon()) command(*board->allRibbon(), tags);
        },
        enabled);
    b->setObjectName(QStringLiteral("layer:") + QLatin1String(e.key));
    // One stretch before each button and one after the last share the spare height equally, so 12
    // buttons get 13 equal gaps.
    spreadLayout->addStretch(1);
    spreadLayout->addWidget(b, 0, Qt::AlignHCenter);
  }
  spreadLayout->addStretch(1);
  buttons->addWidget(spread);
  buttons->addStretch(1);
}

// Made without a parent, so the caller has to place it in a widget tree or delete it.
LayerToolWidget* EditorChromeParts::getRibbonLayerToolWidget(OpenBoard& board) { return new LayerToolWidget(board); }
