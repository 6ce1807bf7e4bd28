#pragma once
// What the template library reads from the rest of the program: the open
// boards and the home/editor switch, the box store and template folders,
// the signed-in user, the chosen printer model, the cloud client, font
// downloads, the printer models, the language and the print panel's needs.
// Read only: the library asks, it never swaps a part. The view models of
// the library take this port, not the library that owns them.
#include <QObject>
#include <QString>
#include <functional>

class AppLang;
class EditGlobalScope;
class FontDownViewModel;
class KestoManager;
class NetService;
class UserInfoViewModel;
namespace print {
class PrinterInfoViewModel;
class SelectPrinterViewModel;
struct PrintPanelServices;
}  // namespace print

// The parts the composition root (or a test) hands in; none is owned.
struct LibraryParts {
  EditGlobalScope* edit = nullptr;                       // null: the run's editing scope
  UserInfoViewModel* user = nullptr;                     // null: nobody is signed in
  print::SelectPrinterViewModel* printer = nullptr;      // null: no printer model chosen
  NetService* net = nullptr;                             // null: offline
  FontDownViewModel* fonts = nullptr;                    // null: no font is requested
  print::PrinterInfoViewModel* printerModels = nullptr;  // null: no printer pop-up
  AppLang* lang = nullptr;                               // null: the labels' widths of a western language
  // What the print panel of a template needs; none: no panel opens.
  std::function<print::PrintPanelServices()> printPanel{};
};

class LibraryServices : public QObject {
  Q_OBJECT
 public:
  explicit LibraryServices(LibraryParts parts, QObject* parent = nullptr);

  EditGlobalScope& edit() const;
  // Where templates are kept (the editing scope's storage).
  KestoManager& kesto() const;
  QString templateDir() const;
  QString historyDir() const;

  UserInfoViewModel* user() const { return parts_.user; }
  print::SelectPrinterViewModel* printer() const { return parts_.printer; }
  NetService* net() const { return parts_.net; }
  FontDownViewModel* fonts() const { return parts_.fonts; }
  print::PrinterInfoViewModel* printerModels() const { return parts_.printerModels; }
  AppLang* lang() const { return parts_.lang; }
  const std::function<print::PrintPanelServices()>& printPanel() const { return parts_.printPanel; }

  QString accessToken() const;
  qint64 userId() const;
  // The chosen printer model's name; "" when none.
  QString deviceName() const;

 signals:
  // The signed-in user or their token changed.
  void userChanged();
  // Another printer model was chosen.
  void printerChanged();
  // The interface language changed.
  void langChanged();

 private:
  // The program's parts outlive the library.
  LibraryParts parts_;
  QString lastToken_;
  QString lastDevice_;
};
