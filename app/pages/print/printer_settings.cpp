/*
 * Shows a queue's options as combo boxes and saves the changed ones as its defaults through CUPS.
 * A request travels as a method call with the printer's name in a map: the channel checks the
 * argument, calls its opener, and the reply is reported to the log. The default opener reads the
 * options from the print server first and then runs the dialog modally. Reading and saving both
 * use the limits from printServerLimits.
 */
#include "app/pages/print/printer_settings.h"

#include "app/core/llog.h"
#include "app/pages/print/print_server.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <iostream>

namespace print {

PrinterSettingsDialog::PrinterSettingsDialog(QString printer, QList<platform::PrinterOptionChoice> choices,
                                             QWidget* parent)
    : QDialog(parent), printer_(std::move(printer)), choices_(std::move(choices)) {
  setObjectName(QStringLiteral("printerSettingsDialog"));
  setWindowTitle(printer_);
  auto* v = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  for (const platform::PrinterOptionChoice& c : choices_) {
    auto* box = new QComboBox(this);
    box->setObjectName(QStringLiteral("option:") + c.name);
    box->addItems(c.values);
    const qsizetype at = c.values.indexOf(c.current);
    // A current value missing from the offered ones gives -1, and the first value is shown
    // instead.
    box->setCurrentIndex(at >= 0 ? int(at) : 0);
    boxes_.insert(c.name, box);
    // Records what the box shows, not c.current. With values A4 and A5 and a current value of
    // Letter, the box starts at A4, and pressing OK untouched saves nothing.
    shownFirst_.insert(c.name, box->currentText());
    form->addRow(new QLabel(c.name, this), box);
  }
  if (choices_.isEmpty()) form->addRow(new QLabel(QStringLiteral("This printer offers no settings."), this));
  v->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("printerSettingsOk"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("printerSettingsCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &PrinterSettingsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PrinterSettingsDialog::reject);
  v->addWidget(buttons);
}

// Gives null for an option the dialog does not show.
QComboBox* PrinterSettingsDialog::choiceOf(const QString& option) const { return boxes_.value(option); }

QMap<QString, QString> PrinterSettingsDialog::chosen() const {
  QMap<QString, QString> out;
  for (auto it = boxes_.begin(); it != boxes_.end(); ++it)
    if (!it.value()->currentText().isEmpty()) out.insert(it.key(), it.value()->currentText());
  return out;
}

void PrinterSettingsDialog::accept() {
  // Only what the user changed becomes a saved default; the rest stays the
  // queue's own.
  QMap<QString, QString> changed;
  const QMap<QString, QString> now = chosen();
  for (auto it = now.begin(); it != now.end(); ++it)
    if (it.value() != shownFirst_.value(it.key())) changed.insert(it.key(), it.value());
  // No change counts as saved and makes no call to the server. If only one of three boxes was
  // altered, just that option is sent.
  saved_ = true;
  if (!changed.isEmpty())
    if (const auto save = platform::CupsPrinting::saveOptions(printer_, changed, printServerLimits()); !save) {
      saved_ = false;
      error_ = failureText(save.failure());
    }
  if (!saved_) llog().w(QStringLiteral("printer settings not saved for %1: %2").arg(printer_, error_));
  // The dialog closes as accepted even when saving failed; saved_ and error_ carry the outcome.
  QDialog::accept();
}

// An empty opener is replaced by the real dialog, so a caller passes one only to put something
// else in its place.
PrinterSettingsChannel::PrinterSettingsChannel(Opener open)
    : open_(open ? std::move(open) : Opener(&openPrinterSettingsDialog)) {}

ChannelReply PrinterSettingsChannel::handle(const QString& method, const QVariant& argument) const {
  if (method != QLatin1String(kOpenPrinterSettings)) return {};
  const ChannelReply invalid{
      ChannelReply::Kind::error, {}, QStringLiteral("Invalid argument"), QStringLiteral("printerName is required")};
  if (argument.typeId() != QMetaType::QVariantMap) return invalid;
  const QVariantMap map = argument.toMap();
  const auto name = map.constFind(QStringLiteral("printerName"));
  // Only the type is checked here: an empty string passes, and openPrinterSettingsDialog turns it
  // away.
  if (name == map.constEnd() || name->isNull() || name->typeId() != QMetaType::QString) return invalid;
  if (open_) open_(name->toString());
  // Success means that the opener was called and has returned, not that settings were saved. With
  // the default opener the reply comes only after the dialog is closed.
  return {ChannelReply::Kind::success, true, {}, {}};
}

void openPrinterSettingsDialog(const QString& printer) {
  if (printer.isEmpty()) {
    // Standard error, whatever the build: the log is silent in release.
    std::cerr << "Invalid printer name." << std::endl;
    return;
  }
  // Blocks the caller within the server's time limit; without the options no dialog appears, only
  // a log line.
  const auto choices = platform::CupsPrinting::optionChoices(printer, printServerLimits());
  if (!choices) {
    llog().w(QStringLiteral("printer settings: %1: %2").arg(printer, failureText(choices.failure())));
    return;
  }
  PrinterSettingsDialog dialog(printer, *choices);
  dialog.exec();
}

namespace {

// A success is passed over in silence.
void reportSettingsReply(const ChannelReply& reply) {
  if (reply.kind == ChannelReply::Kind::error)
    qInfo().noquote() << QStringLiteral("Failed to open printer settings: ") + reply.message;
  else if (reply.kind == ChannelReply::Kind::notImplemented)
    llog().w(
        QStringLiteral("printer settings: the host does not answer %1").arg(QLatin1String(kPrinterSettingsChannel)));
}

// The key must stay the one PrinterSettingsChannel::handle looks up, or each request is answered
// as an invalid argument.
QVariantMap settingsArgument(const QString& printer) { return {{QStringLiteral("printerName"), printer}}; }

}  // namespace

// Calls the given channel directly, without the registry of method channels that the overload
// below goes through.
void openPrinterSettings(const PrinterSettingsChannel& channel, const QString& printer) {
  reportSettingsReply(channel.handle(QString::fromLatin1(kOpenPrinterSettings), settingsArgument(printer)));
}

void openPrinterSettings(const QString& printer) {
  reportSettingsReply(platform::MethodChannels::instance().invoke(QString::fromLatin1(kPrinterSettingsChannel),
                                                                  QString::fromLatin1(kOpenPrinterSettings),
                                                                  settingsArgument(printer)));
}

// The handler owns its channel, and with it the opener, so the caller need not keep either alive.
// It is registered under the same channel name that openPrinterSettings invokes.
void installPrinterSettingsChannel(PrinterSettingsChannel::Opener open) {
  platform::MethodChannels::instance().setHandler(
      QString::fromLatin1(kPrinterSettingsChannel),
      [channel = PrinterSettingsChannel(std::move(open))](const QString& method, const QVariant& argument) {
        return channel.handle(method, argument);
      });
}

}  // namespace print
