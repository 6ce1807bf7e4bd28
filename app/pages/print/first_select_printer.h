#pragma once
// The first start's question for a printer model: every known model as a
// picture card in a grid under a search box; it closes only once a model
// is tapped and confirmed, and the confirmed model is stored as the last
// one used.
#include "app/model/printer_info_model.h"

#include <QWidget>
#include <functional>

class AppButton;
class QGridLayout;

namespace print {

class PrinterInfoViewModel;
class SelectPrinterViewModel;

inline constexpr const char* kFirstSelectPrinterTag = "firstSelectPrinterDialog";

class FirstSelectPrinterDialog : public QWidget {
  Q_OBJECT
 public:
  // `onTapModel` runs after a tap chose a model (the home page resets its
  // template filter there).
  FirstSelectPrinterDialog(PrinterInfoViewModel& models, SelectPrinterViewModel& selected,
                           std::function<void()> onTapModel = {}, double height = 700, QWidget* parent = nullptr);

  [[nodiscard]] AppButton* okButton() const { return ok_; }
  // The card of a model, by its device name (null when not shown).
  [[nodiscard]] QWidget* cardOf(const QString& deviceName) const;

 private:
  void rebuild();
  void rebuildGrid();
  QWidget* card(const PrinterInfoModel& model, bool chosen);

  PrinterInfoViewModel& models_;
  SelectPrinterViewModel& selected_;
  std::function<void()> onTapModel_;
  double height_;
  QWidget* body_ = nullptr;
  QWidget* gridHost_ = nullptr;
  AppButton* ok_ = nullptr;
  int builtStatus_ = -1;
};

// Shows the dialog through the dialog layer; a click outside does not
// close it. Returns its tag.
QString firstSelectPrinterDialog(PrinterInfoViewModel& models, SelectPrinterViewModel& selected,
                                 std::function<void()> onTapModel = {});

inline constexpr qint64 kFirstSelectPrinterDelayMs = 500;

// The home page calls this on its first build: when no model is chosen,
// the model list starts loading and the dialog shows 500 ms later. Gives
// false (and schedules nothing) when a model is chosen already. Both view
// models must outlive the wait.
bool checkFirstSelectPrinter(PrinterInfoViewModel& models, SelectPrinterViewModel& selected,
                             std::function<void()> onTapModel = {});

}  // namespace print
