#pragma once
// The recently opened list: every template the opening tool opens, and
// every template printed from a panel that records history, leaves one
// entry in the last-opened box; the view model shows the 20 newest.
#include "app/model/last_open_model.h"
#include "app/model/template_model.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>

class KestoManager;
class LibraryServices;
class TemplateOpener;

inline constexpr int kLastOpenShown = 20;

class LastOpenViewModel : public QObject {
  Q_OBJECT
 public:
  // Reads the box at once.
  explicit LastOpenViewModel(KestoManager& kesto, QObject* parent = nullptr);

  // The newest entries, newest first, at most kLastOpenShown.
  const QList<LastOpenModel>& state() const { return state_; }

  // The key an entry of the template is kept under: the id as decimal text
  // when not 0, else the share id, else the folder name.
  static QString entryKey(const TemplateModel& model);

  // Records the template (a known entry is renewed, its print count
  // carried on unless the template is a print-history record), then reloads.
  // A template without any key is not recorded.
  void addTemplate(const TemplateModel& model);
  void reloadData();
  void deleteLastOpenModel(const LastOpenModel& entry);

  // Opens the entry's template where it lives: the user's cloud (a user and
  // an id), the system templates (an id), the template box, or the print
  // history (a print device). False when nothing opened.
  static QCoro::Task<bool> openLastTemplate(const LastOpenModel& entry, TemplateOpener& opener);
  // Whether the template behind the entry is still there (asked of the
  // network for cloud and system entries).
  static QCoro::Task<bool> entryExists(const LastOpenModel& entry, LibraryServices& services);

 signals:
  void changed();

 private:
  KestoManager& kesto_;
  QList<LastOpenModel> state_;
};
