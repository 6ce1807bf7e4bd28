#pragma once
// The about dialog: logo, the program's one-line description, its version
// and the links to the user agreement and the privacy policy.
#include "app/controls/public_dialog.h"

#include <functional>

class PackageDataViewModel;
class TextLocalize;

class AboutMeDialog : public PublicDialogWidget {
  Q_OBJECT
 public:
  // Sizes in design units. `langCode` gives the current language's code
  // for the agreement pages.
  AboutMeDialog(double width, double height, PackageDataViewModel* package, std::function<QString()> langCode,
                QWidget* parent = nullptr);
  // "loading", "error" or "V" + the version text.
  QString versionLine() const;

 private:
  void showVersion();

  PackageDataViewModel* package_;
  TextLocalize* version_ = nullptr;
};
