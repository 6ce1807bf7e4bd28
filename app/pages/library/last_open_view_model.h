#pragma once
// The recently opened list: every template the opening tool opens, and
// every template printed from a panel that records history, leaves one
// entry in the last-opened box; the view model shows the 20 newest.
#include "app/model/last_open_model.h"
#include "app/model/template_model.h"

#include <QList>
#include <QObject>

class KestoManager;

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

 signals:
  void changed();

 private:
  KestoManager& kesto_;
  QList<LastOpenModel> state_;
};
