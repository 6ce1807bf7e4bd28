#pragma once
// The contact dialog: logo, the support phone number and e-mail address,
// and the maker's web address as a link that opens in the browser.
#include "app/controls/public_dialog.h"

#include <QString>
#include <functional>

// The click action of a link: hands the address to the system's browser
// and returns at once; a failure is not reported.
std::function<void()> openCapturedUrl(const QString& address);

class ContactMeDialog : public PublicDialogWidget {
  Q_OBJECT
 public:
  explicit ContactMeDialog(QWidget* parent = nullptr);
  // 800 x 500 design units, scaled the first time a dialog is built.
  static QSize dialogSize();
};
