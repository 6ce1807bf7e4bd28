#pragma once
// Passing templates between users by share texts. The cloud service makes
// the text (the code between two "✪" marks); the program sends the
// template, or only its id when it is the user's own cloud template, shows
// the text for copying, and on the other side takes the code out of a
// pasted text, fetches the template and keeps it among the received ones.
#include "app/model/template_model.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class KestoManager;
class LibraryServices;
class QWidget;

// The share text of a template, "" when none could be had. A local
// template's preview and pictures go to storage first; a missing or refused
// file ends it with "" before any share request.
QCoro::Task<QString> shareTemplate(LibraryServices& services, TemplateModel model);
// What every share entry reads: computed afresh for each read (nothing
// keeps the value once it has been read).
QCoro::Task<QString> shareTemplateProvider(LibraryServices& services, TemplateModel model);

// The share entry of every list: the loading box, the share text, then the
// dialog when there is a text.
QCoro::Task<void> shareFromList(LibraryServices& services, TemplateModel model);

// The share text with Cancel and "Go to Paste" (clipboard, then a toast).
// Returns the dialog's content.
QWidget* showShareCodeDialog(const QString& text);

// The code of a pasted text: between the leftmost pair of marks with no
// line break (LF, CR, U+2028, U+2029) between them; none without such a pair.
std::optional<QString> shareCodeOf(const QString& text);

// The received template for a pasted text, none when the text holds no
// code or the service gave nothing. Its local-only fields are cleared, then
// its id and share id become the code and its times the import time.
QCoro::Task<std::optional<TemplateModel>> getShareTemplate(LibraryServices& services, QString text);

// The received templates, newest import first.
class ShareTemplateViewModel : public QObject {
  Q_OBJECT
 public:
  explicit ShareTemplateViewModel(KestoManager& kesto, QObject* parent = nullptr);
  const QList<TemplateModel>& state() const { return state_; }
  void reloadData();
  void deleteModel(const TemplateModel& model);

 signals:
  void changed();

 private:
  KestoManager& kesto_;
  QList<TemplateModel> state_;
};
