#pragma once
// The library's small framed dialogs: a title, a text and a row of buttons
// spread over the bottom, each closing the dialog before its action.
#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

struct LibraryDialogButton {
  QString key;  // the title's message key, also the button's object name
  QColor background;
  std::optional<QColor> border;
  QColor text;
  std::function<void()> action{};  // after the dialog was closed
  bool bold = false;
};

// 500 x 300 design units; a click outside closes it. The text is shown as
// given. Returns the dialog's content.
QWidget* showLibraryDialog(const QString& titleKey, const QString& text, const QList<LibraryDialogButton>& buttons,
                           double buttonWidth);
