#pragma once
// The label's paper and background pictures as the board shows them: web
// addresses load through the network cache and arrive later; anything else
// only when it resolves inside the template's own folder.
#include "app/model/template_model.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace board {

// A picture address or path of the template: the resolved local file, or
// none (web addresses, and anything outside the template's folder).
std::optional<QString> resolveLocalPicture(const QString& reference, const QString& templateFolder);

class BoardPictures {
 public:
  // The template names other pictures than those held.
  [[nodiscard]] bool changed(const TemplateModel& t) const;
  // Loads what changed; a web picture's arrival (while it is still the one
  // named, and while owner lives) calls arrived.
  void load(const TemplateModel& t, const QString& folder, QObject* owner, const std::function<void()>& arrived);

  [[nodiscard]] const QImage& paper() const { return paper_; }
  [[nodiscard]] const QImage& background() const { return background_; }

 private:
  QImage paper_, background_;
  QString paperRef_, backgroundRef_;
};

}  // namespace board
