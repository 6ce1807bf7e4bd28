/*
 * Builds the body of the name dialog and puts it, framed, on the dialog layer. The text controller
 * starts with the template's name and is shared by the field, text() and the OK action, so all of
 * them see the current input. The buttons only run the callbacks they were given; closing is left
 * to those callbacks or to the frame's cross, which dismisses by tag.
 */
#include "app/pages/library/save_name_dialog.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/text_input_fields.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SaveNewNameDialog::SaveNewNameDialog(std::function<void()> onCancel, std::function<void(const QString&)> onOk,
                                     const TemplateModel& model, QString titleKey, QWidget* parent)
    : QWidget(parent), titleKey_(std::move(titleKey)), controller_(new TextEditingController(model.name, this)) {
  // The white area takes the whole body under the title bar: a fixed 210
  // high area left a bare grey band below the buttons. Field and buttons
  // keep their places counted from the bottom.
  setMinimumHeight(int(uiRatio(210)));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* area = new QWidget(this);
  area->setObjectName(QStringLiteral("saveNewNameArea"));
  // A plain child widget paints its palette's window colour only with auto fill on; without it the
  // white area would not show.
  area->setAutoFillBackground(true);
  QPalette pal = area->palette();
  pal.setColor(QPalette::Window, Qt::white);
  area->setPalette(pal);
  outer->addWidget(area);

  auto* col = new QVBoxLayout(area);
  const int m = int(uiRatio(20));
  col->setContentsMargins(m, m, m, m);
  col->setSpacing(0);
  OneLineTextFieldSettings s;
  s.borderColor = kBoardColor;
  s.controller = controller_;
  s.width = 220;
  s.height = 40;
  s.hintText = controlsMessage(QStringLiteral("user_hintContant"));
  s.showCleanBtn = true;
  s.textAlign = Qt::AlignCenter;
  s.backgroundColor = Qt::white;
  field_ = new OneLineTextField(std::move(s), area);
  // This stretch takes up the spare height above the field. The rest is fixed: the spacing of 20
  // after the buttons plus the bottom margin of 20 keeps them 40, scaled, above the lower edge
  // however tall the dialog gets.
  col->addStretch(1);
  col->addWidget(field_, 0, Qt::AlignHCenter);
  col->addSpacing(int(uiRatio(60)));
  auto* row = new QHBoxLayout;
  AppButtonArgs cancel;
  cancel.title = QStringLiteral("button_cancel");
  cancel.width = 200;
  cancel.height = 40;
  cancel.bgColor = kColorGreyEBEBEB;
  cancel.titleColor = kTextColorD1D1D;
  cancel.onTap = [onCancel] {
    if (onCancel) onCancel();
  };
  AppButtonArgs ok;
  ok.title = QStringLiteral("button_ok");
  ok.width = 200;
  ok.height = 40;
  ok.bgColor = kThemeColor;
  ok.titleColor = Qt::white;
  ok.fontSize = 16;
  // Reads the text at the moment of the click, not when the dialog is built. An empty callback is
  // skipped, as calling an empty std::function would throw.
  ok.onTap = [this, onOk] {
    if (onOk) onOk(controller_->text());
  };
  AppButton* cancelButton = appButton(std::move(cancel), area);
  cancelButton->setObjectName(QString::fromLatin1(kSaveNewNameCancelName));
  AppButton* okButton = appButton(std::move(ok), area);
  okButton->setObjectName(QString::fromLatin1(kSaveNewNameOkName));
  row->addWidget(cancelButton);
  row->addStretch(1);
  row->addWidget(okButton);
  col->addLayout(row);
  col->addSpacing(int(uiRatio(20)));
}

QString SaveNewNameDialog::text() const { return controller_->text(); }

void showSaveNewNameDialog(SaveNewNameDialog* dialog, const QString& tag) {
  PublicDialogArgs args;
  args.width = 500;
  args.height = 300;
  args.bgColor = kColorGreyF8F8F8;
  args.dialogBgColor = kColorGreyF8F8F8;
  args.onTapClose = [tag] {
    if (DialogLayer* layer = DialogLayer::instance()) layer->dismiss(tag);
  };
  auto* frame = publicDialogWidget(dialog, dialog->titleKey(), std::move(args));
  if (DialogLayer* layer = DialogLayer::instance()) {
    LayerDialogOptions o;
    o.tag = tag;
    // A click beside the dialog must not close it, or a half-typed name would be lost.
    o.clickMaskDismiss = false;
    layer->showDialog(frame, o);
  } else {
    // With no layer to show it, nothing else would take the frame, so it is deleted here.
    delete frame;
  }
}
