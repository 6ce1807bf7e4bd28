#pragma once
// The line icons of the print pages (refresh, calendar, edit, print), drawn
// in the text colour at any size.
#include <QWidget>

namespace print {

enum class PrintIcon { refresh, calendar, edit, print };

class PrintIconView : public QWidget {
 public:
  // `side` in design units; the icon lets clicks through to its button.
  PrintIconView(PrintIcon icon, double side, QWidget* parent = nullptr);
  [[nodiscard]] PrintIcon icon() const { return icon_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PrintIcon icon_;
};

}  // namespace print
