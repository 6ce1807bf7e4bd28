/*
 * Builds the column of buttons that add new elements, in the order the insert bar table gives. An
 * entry may supply its own button for the board; otherwise a standard icon button runs the entry's
 * add function. The column is rebuilt only when the element list's spreadsheet binding appears or
 * disappears.
 */
#include "app/pages/edit/chrome/new_ribbon_tool_widget.h"

#include "app/controls/image_btn_widget.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/open_boards.h"

#include <QPointer>
#include <QVBoxLayout>

NewRibbonToolWidget::NewRibbonToolWidget(OpenBoard& board, QWidget* parent) : QWidget(parent), board_(board) {
  setObjectName(QStringLiteral("newRibbonToolWidget"));
  setFixedWidth(qRound(kNewRibbonToolWidth()));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // A kind's own button may follow the document's spreadsheet binding (bound
  // or not): the bar is built again when that changes.
  if (EditAllRibbon* list = board_.allRibbon())
    connect(list, &EditAllRibbon::changed, this, [this] {
      // Despite its name this is a flag, 0 or 1. Only a flip rebuilds the bar, so ordinary element
      // changes leave it alone.
      const int count = board_.allRibbon() && board_.allRibbon()->hasExcel() ? 1 : 0;
      if (count != excelElements_) rebuild();
    });
  rebuild();
}

void NewRibbonToolWidget::rebuild() {
  // Recorded on every build, so the listener compares against what the bar now shows.
  excelElements_ = board_.allRibbon() && board_.allRibbon()->hasExcel() ? 1 : 0;
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = new QWidget(this);
  layout()->addWidget(content_);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const QPointer<NewRibbonToolWidget> self(this);
  for (const InsertBarEntry* entry : InsertBarTable::instance().ordered()) {
    column->addSpacing(5);  // logical pixels, not scaled
    // A kind may decline by returning null, which leads to the standard button below.
    QWidget* button = entry->button ? entry->button(board_, *entry) : nullptr;
    if (!button)
      button = new ImageBtnWidget(insertBarIconPath(entry->icon), entry->key, [self, add = entry->add] {
        // The board as it is when the button is used.
        if (self && add) add(self->board_);
      });
    button->setObjectName(QStringLiteral("new:") + entry->key);
    column->addWidget(button, 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
}

NewRibbonToolWidget* EditorChromeParts::getNewRibbonToolWidget(OpenBoard& board) {
  // Has no parent yet; the caller takes it over.
  return new NewRibbonToolWidget(board);
}
