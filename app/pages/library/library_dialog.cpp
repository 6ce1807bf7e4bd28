/*
 * Builds a message dialog with a row of buttons and shows it over the dialog layer. A tap on a
 * button closes the dialog and then runs that button's action, if it has one; a click on the mask
 * closes it without running any.
 */
#include "app/pages/library/library_dialog.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/screen_manage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QWidget* showLibraryDialog(const QString& titleKey, const QString& text, const QList<LibraryDialogButton>& buttons,
                           double buttonWidth) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(qRound(uiRatio(30)), qRound(uiRatio(30)), qRound(uiRatio(30)), qRound(uiRatio(20)));
  // Shown as given: the caller has put together what is to be read.
  auto* message = new TextLocalize(text, {.fontSize = 16, .maxLines = 4, .notTranslate = text}, body);
  message->setObjectName(QStringLiteral("libraryDialogText"));
  column->addWidget(message, 1);
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  // A stretch before each button and one after the last give equal gaps: two buttons sit between
  // three.
  for (const LibraryDialogButton& b : buttons) {
    row->addStretch(1);
    // Copied, because the tap comes after this function has returned, when the caller's list may
    // be gone.
    std::function<void()> action = b.action;
    AppButton* button = appButton(
        {.bgColor = b.background,
         .borderColor = b.border,
         .fontSize = 15,
         .height = 42,
         .onTap =
             [action] {
               // Closing comes first; otherwise a dialog opened by the action would be on top and
               // be closed instead.
               dismissTopDialog();
               if (action) action();
             },
         .radius = 6,
         .title = b.key,
         .titleColor = b.text,
         .titleStyle = b.bold ? std::optional<AppTextStyle>(
                                    appTextStyle({.color = b.text, .fontSize = 15, .fontWeight = QFont::Bold}))
                              : std::nullopt,
         .width = buttonWidth},
        body);
    button->setObjectName(b.key);
    row->addWidget(button);
  }
  row->addStretch(1);
  auto* dialog = publicDialogWidget(body, titleKey, {.bgColor = Qt::white, .height = 300, .width = 500});
  // Without a layer the dialog is built and returned but not shown.
  if (DialogLayer* layer = DialogLayer::instance())
    layer->showDialog(dialog, {.clickMaskDismiss = true, .animationMs = 200});
  return dialog;
}
