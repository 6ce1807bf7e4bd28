/*
 * Lets the user pick local templates in a grid and sends the picks to the upload queue. The
 * selection itself lives in the local view model: a click on a cell changes it there, the
 * selection stream brings the new list back to rebuild the count and the buttons, and the model's
 * change signal refreshes the grid so that the marks follow. OK leads to a function that fills the
 * process-wide queue, sets its callbacks and only then starts it. Those callbacks run long after
 * the click, so they hold the scope through a guarded pointer.
 */
#include "app/pages/library/upload_multi_dialog.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/paged_grid.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/tool_buttons.h"
#include "app/core/app_colors.h"
#include "app/core/env.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/net/upload_queue.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/template_cell.h"
#include "app/pages/library/template_cloud.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_grid_parts.h"
#include "app/pages/library/template_opener.h"
#include "app/pages/library/upload_template.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace file_local {

// The loader ignores the page it is asked for: the answer is the complete filtered list as it
// stands at that moment, which is why a refresh is enough to show a changed filter or selection.
QCoro::Task<PagingController<TemplateModel>::PageOutcome> filteredLocal(TemplateLibraryScope* ref) {
  co_return PagingController<TemplateModel>::Page{ref->local().lastFilterState(), std::nullopt};
}

// The dark layer over a template that cannot become a system template.
class IneligibleCover : public QWidget {
 public:
  explicit IneligibleCover(QWidget* parent) : QWidget(parent) {
    // The cover takes no mouse input. What keeps the template from being picked is the grid
    // builder, which connects no click handler to a covered cell.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(this);
    const int pad = qRound(uiRatio(5));
    column->setContentsMargins(pad, pad, pad, pad);
    auto* text = new QLabel(QString::fromUtf8("使用自定义纸张或绑定Excel的模板暂不支持生成系统模板"), this);
    text->setObjectName(QStringLiteral("ineligibleText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: white;"));
    column->addWidget(text);
    // No layout places the cover inside the cell, so it follows the cell through this filter; the
    // geometry set next only fits the size the cell has now.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
  }

 protected:
  // Covers the whole cell whatever size the grid gives it.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    // Returning false lets the cell handle its own resize as well.
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int pad = qRound(uiRatio(5));
    // The alpha byte 0x6E is 110 of 255, about 43 percent, so the template stays visible under the
    // cover. The inset equals the text's margins.
    p.fillRect(rect().adjusted(pad, pad, -pad, -pad), QColor::fromRgba(0x6E303030));
  }
};

}  // namespace file_local

UploadMultiDialogWidget::UploadMultiDialogWidget(TemplateLibraryScope& ref, bool makeSystem_, QWidget* parent)
    : QWidget(parent), makeSystem(makeSystem_), ref_(ref), pages_(new PagingController<TemplateModel>(1, this)) {
  // The dialog and its callbacks keep a plain pointer to the scope, and the destructor uses it
  // too, so the scope must outlive the dialog.
  TemplateLibraryScope* scope = &ref_;
  pages_->setLoader([scope](qint64) { return file_local::filteredLocal(scope); });
  stream_ = ref_.local().createStreamController();
  connect(stream_, &TemplateSelectStream::selection, this, [this](const QStringList& selected) {
    // Set only by a message of the stream. The direct call at the end of the constructor leaves it
    // false, and until it is true OK keeps its pale colour and the other button its "select all"
    // title.
    published_ = true;
    showSelection(selected);
  });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* area = new QWidget(this);
  area->setAutoFillBackground(true);
  QPalette pal = area->palette();
  pal.setColor(QPalette::Window, kColorGreyF8F8F8);
  area->setPalette(pal);
  auto* areaColumn = new QVBoxLayout(area);
  areaColumn->setContentsMargins(qRound(uiRatio(25)), qRound(uiRatio(20)), qRound(uiRatio(25)), qRound(uiRatio(20)));
  PagedGridOptions options = templateGridOptions();
  options.padding = {};
  grid_ = pagedGrid(
      area, pages_,
      [this](int index, QWidget* host) -> QWidget* {
        const TemplateModel t = pages_->items().value(index);
        auto* cell = new TemplateCell({.name = t.name,
                                       .height = t.height,
                                       .width = t.width,
                                       .localDirectoryName = t.localDirectoryName,
                                       .templateDir = ref_.services().templateDir(),
                                       .historyDir = ref_.services().historyDir()},
                                      host);
        // An ineligible template returns here, before the selection mark and the click handler are
        // added.
        if (!eligible(t)) {
          auto* cover = new file_local::IneligibleCover(cell);
          cover->setObjectName(QStringLiteral("ineligible"));
          return cell;
        }
        // The mark is decided while the cell is built and is not updated afterwards, so a changed
        // selection needs the cells built again.
        if (ref_.local().selectedIds().contains(t.localDirectoryName)) {
          auto* mark = new QLabel(cell);
          mark->setObjectName(QStringLiteral("selectedMark"));
          const QString icon = kIsVellumo ? QStringLiteral(":/assets/icons/select@2x.png")
                                          : QStringLiteral(":/assets/zantro/icons/select@2x.png");
          const int side = qRound(uiRatio(20));
          // The picture's own pixel ratio keeps it at 20 units on any screen.
          mark->setPixmap(tintedPicture(icon, QSize(side, side), std::nullopt));
          mark->setGeometry(qRound(uiRatio(10)), qRound(uiRatio(10)), side, side);
        }
        const QString folder = t.localDirectoryName;
        // The pick is put off until the click has been handled: it makes the model signal a
        // change, the grid refreshes, and the clicked cell could otherwise be replaced inside its
        // own handler. The folder name is copied because the template is local to this builder.
        onLeftClick(
            cell, [scope = &ref_, folder] { afterThisEvent([scope, folder] { scope->local().addSelectId(folder); }); });
        return cell;
      },
      options);
  areaColumn->addWidget(grid_);
  column->addWidget(area, 1);

  bar_ = new QWidget(this);
  bar_->setFixedHeight(qRound(uiRatio(80)));
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(0, 0, qRound(uiRatio(20)), 0);
  const QString indent(12, QLatin1Char(' '));
  count_ = new TextLocalize(QString(), {.fontSize = 16}, bar_);
  count_->setObjectName(QStringLiteral("selectedCount"));
  row->addWidget(count_, 1);
  auto* buttons = new QWidget(bar_);
  buttons->setObjectName(QStringLiteral("selectionButtons"));
  buttons->setFixedWidth(qRound(uiRatio(450)));
  // The constructor argument installs the layout on the widget. showSelection finds the widget by
  // its object name and casts its layout back to QHBoxLayout, so name and layout type must stay in
  // step with it.
  new QHBoxLayout(buttons);
  row->addWidget(buttons);
  column->addWidget(bar_);
  // Needs the count label and the button row made above, so it has to come after them.
  showSelection(ref_.local().selectedIds());
  // The grid shows each pick: a new selection is a new list.
  connect(&ref_.local(), &TemplateLocalDataViewModel::changed, pages_, [this] { pages_->refresh(); });
}

UploadMultiDialogWidget::~UploadMultiDialogWidget() {
  // The selection belongs to the view model and would otherwise still be there when the dialog is
  // opened again. This runs while the child widgets still exist, so a signal it raises meets live
  // objects.
  ref_.local().cleanSelect();
  if (stream_) stream_->deleteLater();
}

bool UploadMultiDialogWidget::eligible(const TemplateModel& model) const {
  return !makeSystem || TemplateLocalDataViewModel::isUploadable(model);
}

// Runs once from the constructor and then for each selection the stream reports. Both buttons are
// made anew every time, so okButton() and selectAllButton() must be asked again after a change,
// not kept.
void UploadMultiDialogWidget::showSelection(const QStringList& selected) {
  const QString indent(12, QLatin1Char(' '));
  const QString number = QLatin1Char(' ') + QString::number(selected.size());
  count_->setText(indent + controlsMessage(QStringLiteral("hasSelect")) + number);
  auto* buttons = bar_->findChild<QWidget*>(QStringLiteral("selectionButtons"));
  auto* row = static_cast<QHBoxLayout*>(buttons->layout());
  // takeAt hands over the layout item, which is deleted at once; the stretch has no widget. The
  // buttons go through deleteLater because a tap on Select All can lead here while that same
  // button is still handling the tap.
  while (QLayoutItem* item = row->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  row->setSpacing(qRound(uiRatio(10)));
  row->addStretch(1);
  const bool any = !selected.isEmpty();
  TemplateLibraryScope* scope = &ref_;
  const bool designer = makeSystem;
  // Whether OK can be pressed depends on the selection alone; the theme colour also waits for the
  // stream.
  ok_ = appButton({.bgColor = published_ && any ? kThemeColor : QColor(0xA8, 0xC8, 0xF0),
                   .fontSize = 16,
                   .height = 40,
                   .isEnable = any,
                   .onTap =
                       [scope, designer] {
                         if (!designer) return uploadSelectedTemplates(*scope);
                         // The settings dialog answers later, when the scope may be gone, so the
                         // answer checks a guarded pointer.
                         QPointer<TemplateLibraryScope> guarded(scope);
                         showSystemSettingDialog(scope->designerCategory(), [guarded](DesignerUploadChoice choice) {
                           if (guarded) uploadSelectedTemplates(*guarded, choice);
                         });
                       },
                   .radius = 6,
                   .title = QStringLiteral("button_ok"),
                   .titleColor = Qt::white,
                   .width = 200},
                  buttons);
  ok_->setObjectName(QStringLiteral("button_ok"));
  const bool all = published_ && ref_.local().selectAll(makeSystem);
  selectAll_ = appButton({.bgColor = kColorGreyEBEBEB,
                          .fontSize = 16,
                          .height = 40,
                          .onTap = [scope, designer] { scope->local().selectAllId(designer); },
                          .radius = 6,
                          .title = all ? QStringLiteral("button_unSelectAll") : QStringLiteral("button_selectAll"),
                          .titleColor = kBlackColor,
                          .width = 200},
                         buttons);
  // The object name stays the same under either title.
  selectAll_->setObjectName(QStringLiteral("button_selectAll"));
  row->addWidget(ok_);
  row->addWidget(selectAll_);
}

QWidget* showUploadMultiDialog(TemplateLibraryScope& ref, bool makeSystem) {
  auto* body = new UploadMultiDialogWidget(ref, makeSystem);
  const QString title =
      makeSystem ? QString::fromUtf8("生成系统模板") : QStringLiteral("templateCellMenuType_uploadMulti");
  auto* dialog = publicDialogWidget(body, title, {.bgColor = Qt::white, .height = 700, .width = 1200});
  // Without a dialog layer the dialog is built and returned but not shown.
  if (DialogLayer* layer = DialogLayer::instance()) layer->showDialog(dialog, {.clickMaskDismiss = false});
  return dialog;
}

void uploadSelectedTemplates(TemplateLibraryScope& ref, std::optional<DesignerUploadChoice> typeModel) {
  showLoadingLocalize();
  UploadQueue& queue = UploadQueue::instance();
  const QStringList selected = ref.local().selectedIds();
  for (const TemplateModel& t : ref.local().state()) {
    if (!selected.contains(t.localDirectoryName)) continue;
    // Language and categories are written to a copy, so the local list keeps its own values. The
    // mere presence of a choice also marks the task as a system template below.
    TemplateModel task = t;
    if (typeModel) {
      task.language = typeModel->langID;
      task.templateType = typeModel->templateType;
    }
    queue.tasks.push_back(UploadTask{task, typeModel.has_value()});
    llog().d(QString::fromUtf8("任务添加: ") + t.name);
  }
  // Cleared before the start, so failures counted earlier cannot turn this batch's message into a
  // failed one.
  resetQueuedUploadFailures();
  QPointer<TemplateLibraryScope> scope(&ref);
  // The queue is a singleton and can outlive the scope, hence the guarded pointer in both
  // callbacks. With three tasks and one failure the count is 1 and the message is uploadFailed,
  // although two templates were stored.
  queue.onAllFinished = [scope] {
    if (!scope) return;
    scope->local().reloadData();
    scope->cloud().reloadData();
    dismissTopDialog();
    // One failed template makes the batch a failed one.
    showToastLocalize(queuedUploadFailures() > 0 ? QStringLiteral("uploadFailed") : QStringLiteral("uploadSuccess"));
  };
  queue.onNoImage = [scope](const UploadTemplateModel& result, const TemplateModel& model) {
    dismissTopDialog();
    if (!scope) return;
    const QString folder = model.localDirectoryName;
    // The model and the folder are captured by value and the scope is tested again in each action,
    // because the buttons are pressed after this callback has returned.
    showUploadFileFailedDialog(
        [scope, model] {
          if (!scope) return;
          deleteLocalTemplate(scope->services(), model);
          scope->local().reloadData();
        },
        [scope, folder] {
          dismissTopDialog();
          if (scope) scope->opener().openLocalTemplateWithID(folder);
        },
        result.name.value_or(model.name), result);
  };
  // Comes last: the tasks, the cleared count and both callbacks have to be in place before the
  // first upload can end.
  queue.startNextTask();
}
