#pragma once
// The editing state of the run as a whole (EditGlobalScope): one for the run
// (start-up makes it a child of the application scope with setParent, so it
// ends with the run). It holds the shortcut switches, the save-capture flag,
// the home page's editor switch and size, the printer model lookup, where
// templates are saved, and the families shared by all documents (element
// geometry and frame facts are dropped when no one holds them; template
// states and selections are kept until their board releases them).
//
// It makes none of the view models above it: a document scope makes its
// template state into the family, and the open-board list (open_boards)
// is made there and only kept here, so that it ends first.
#include "app/model/edit_ribbon_location_model.h"
#include "app/model/printer_model_lookup.h"
#include "app/model/template_model.h"
#include "app/pages/edit/state/editor_switches.h"
#include "app/pages/edit/state/scope_family.h"

#include <QHash>
#include <QObject>
#include <memory>
#include <optional>

class OpenBoardsViewModel;
class EditTapRibbonViewModel;
class EditTemplateViewModel;
class KestoManager;
class RibbonCombinedWatch;
class RibbonLocationViewModel;

// Where templates are saved; the defaults are the application's box store
// and folders.
struct TemplateStorage {
  KestoManager* kesto = nullptr;
  QString templateDir;  // empty: the file tool's template folder
  QString historyDir;   // empty: the file tool's print-history folder
};

struct EditLocationKeyHash {
  std::size_t operator()(const EditRibbonLocationModel& m) const { return m.hashCode(); }
};
struct EditCombinedKey {
  QString ribbonUUID;
  qint64 typeCode = 0;
  bool operator==(const EditCombinedKey&) const = default;
};
struct EditCombinedKeyHash {
  std::size_t operator()(const EditCombinedKey& k) const { return qHash(k.ribbonUUID) ^ std::size_t(k.typeCode) * 31u; }
};
struct EditTemplateKeyHash {
  std::size_t operator()(const TemplateModel& m) const { return m.hashCode(); }
};
struct EditStringHash {
  std::size_t operator()(const QString& s) const { return qHash(s); }
};

class EditGlobalScope : public QObject {
  Q_OBJECT
 public:
  // The run's scope, made on first use.
  static EditGlobalScope& instance();
  // The scope if one was made and not ended yet.
  static EditGlobalScope* ifMade();
  // Tests: a fresh scope (the old one and its boards are dropped).
  static void resetForTests();
  ~EditGlobalScope() override;

  BoolViewModel& keyboardOnControl() { return keyboardOnControl_; }
  BoolViewModel& editTemplateSave() { return editTemplateSave_; }
  KeyboardInEditorBoardFocus& keyboardFocus() { return keyboardFocus_; }
  HomeEditorBoardSwitchViewModel& homeSwitch() { return homeSwitch_; }
  HomeSizeNotifier& homeSize() { return homeSize_; }

  const PrinterModelLookup* printerModels() const { return printerModels_; }
  void setPrinterModels(const PrinterModelLookup* lookup);
  // The print queue the user chose last (what the print panel starts
  // with); empty when none was chosen or nothing tells.
  QString chosenPrinter() const { return chosenPrinter_; }
  void setChosenPrinter(const QString& name);
  TemplateStorage storage() const;
  void setStorage(TemplateStorage storage) { storage_ = storage; }

  // The open-board list, once editorBoards() made it (null before). The
  // scope keeps it and ends it before anything else: its boards hold
  // document scopes that point back here.
  OpenBoardsViewModel* keptBoards() const { return boards_.get(); }
  void keepBoards(std::shared_ptr<OpenBoardsViewModel> boards) { boards_ = std::move(boards); }

  DroppedFamily<EditRibbonLocationModel, RibbonLocationViewModel, EditLocationKeyHash> locations;
  DroppedFamily<EditCombinedKey, RibbonCombinedWatch, EditCombinedKeyHash> combined;
  // Made from the template by the document scope that asks first.
  KeptFamily<TemplateModel, EditTemplateViewModel, EditTemplateKeyHash> templates;
  KeptFamily<QString, EditTapRibbonViewModel, EditStringHash> selections;

 signals:
  // The queue or the models the boards draw for changed (so may the
  // printer's dot grid): each board repaints.
  void printerChanged();
  // A template was written into the template box (the local list re-reads).
  void templateBoxChanged();
  // A print-history copy was written.
  void historyBoxChanged();

 private:
  EditGlobalScope();
  BoolViewModel keyboardOnControl_{false};
  BoolViewModel editTemplateSave_{false};
  KeyboardInEditorBoardFocus keyboardFocus_;
  HomeEditorBoardSwitchViewModel homeSwitch_{keyboardFocus_};
  HomeSizeNotifier homeSize_;
  const PrinterModelLookup* printerModels_ = nullptr;
  QString chosenPrinter_;
  TemplateStorage storage_;
  std::shared_ptr<OpenBoardsViewModel> boards_;
};
