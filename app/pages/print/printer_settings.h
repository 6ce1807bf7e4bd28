#pragma once
// The queue's own settings: a dialog over the options the print server
// lists for the queue, whose OK stores the choices as the user's defaults
// for that queue (the next job carries them) and whose cancel writes
// nothing; and the method channel through which the print panel opens it.
#include "platform/plugins/method_channels.h"
#include "platform/printing/cups_printing.h"

#include <QDialog>
#include <QMap>
#include <QVariant>
#include <functional>
#include <optional>

class QComboBox;

namespace print {

inline constexpr const char* kPrinterSettingsChannel = "com.vellumo.printer_settings";
inline constexpr const char* kOpenPrinterSettings = "openPrinterSettings";

class PrinterSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  PrinterSettingsDialog(QString printer, QList<platform::PrinterOptionChoice> choices, QWidget* parent = nullptr);
  // The choices as they stand in the dialog.
  [[nodiscard]] QMap<QString, QString> chosen() const;
  [[nodiscard]] QComboBox* choiceOf(const QString& option) const;
  // Set by OK: whether the options were stored, and why not.
  [[nodiscard]] bool saved() const { return saved_; }
  [[nodiscard]] QString error() const { return error_; }

 private:
  void accept() override;

  QString printer_;
  QList<platform::PrinterOptionChoice> choices_;
  QMap<QString, QComboBox*> boxes_;
  QMap<QString, QString> shownFirst_;  // what each choice showed when the dialog opened
  bool saved_ = false;
  QString error_;
};

// One reply of the channel.
using ChannelReply = platform::MethodReply;

// Answers each call once: "openPrinterSettings" with a map whose
// "printerName" is a text opens the queue's dialog (through `open`) and
// answers true whatever came of it; a missing, null or non-text name, or
// an argument that is no map, is the error "Invalid argument" /
// "printerName is required"; any other method is not implemented.
class PrinterSettingsChannel {
 public:
  using Opener = std::function<void(const QString& printer)>;
  explicit PrinterSettingsChannel(Opener open = {});
  ChannelReply handle(const QString& method, const QVariant& argument) const;

 private:
  Opener open_;
};

// The opener of the channel on this system: asks the server for the
// queue's options, shows the dialog modally, stores on OK.
void openPrinterSettingsDialog(const QString& printer);

// The panel's side: sends the call and writes an error reply to the
// console as "Failed to open printer settings: " and its message.
void openPrinterSettings(const PrinterSettingsChannel& channel, const QString& printer);
// The same over the host's channel "com.vellumo.printer_settings".
void openPrinterSettings(const QString& printer);

// The host's side: answers the channel with `open` (this system's dialog
// when not given) for as long as the program runs.
void installPrinterSettingsChannel(PrinterSettingsChannel::Opener open = {});

}  // namespace print
