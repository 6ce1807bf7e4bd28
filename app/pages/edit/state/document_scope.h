#pragma once
// Where the editing state's view models live.
//
// EditGlobalScope: one for the run (start-up makes it a child of the
// application scope with setParent, so it ends with the run). It holds the open-board list, the shortcut switches, the
// save-capture flag, the home page's editor switch and size, the printer
// model lookup, and the families shared by all documents (element geometry
// and frame facts are dropped when no one holds them; template states and
// selections are kept until their board releases them).
//
// DocumentScope: one per open board. It holds that document's template
// state, element list, selection, in-place editing flags and whatever the
// board keeps per document (keep<T>); release() lets go of all of it.
#include "app/model/edit_ribbon_location_model.h"
#include "app/model/printer_info_model.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/model/template_model.h"
#include "app/pages/edit/state/scope_family.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <map>
#include <memory>
#include <optional>

class EditAllEditorBoardViewModel;
class EditAllRibbon;
class EditDoubleTapRibbonViewModel;
class EditTapRibbonViewModel;
class EditTemplateViewModel;
class KestoManager;
class RibbonCombinedWatch;
class RibbonLocationViewModel;

// A true/false view model; publishes only changes.
class BoolViewModel : public QObject {
  Q_OBJECT
 public:
  explicit BoolViewModel(bool first = false, QObject* parent = nullptr) : QObject(parent), state_(first) {}
  bool state() const { return state_; }
  void setState(bool value) {
    if (value == state_) return;
    state_ = value;
    emit changed(value);
  }
 signals:
  void changed(bool value);

 private:
  bool state_;
};

// The editor's shortcut switch: on when made. Each switch publishes a new
// focus node (a counter); requestFocus asks the editor area to take the
// keyboard focus.
class KeyboardInEditorBoardFocus : public QObject {
  Q_OBJECT
 public:
  bool isOn() const { return on_; }
  bool wantsFocus() const { return wantsFocus_; }
  int node() const { return node_; }
  QString label() const { return QStringLiteral("ribbonKeyboard"); }
  void requestFocus();
  void unfocus();
 signals:
  void changed();

 private:
  bool on_ = true;
  bool wantsFocus_ = true;
  int node_ = 0;
};

// Whether the home page is shown instead of the editor. Showing the home
// page turns the editor's shortcuts off; showing the editor turns them on.
class HomeEditorBoardSwitchViewModel : public QObject {
  Q_OBJECT
 public:
  explicit HomeEditorBoardSwitchViewModel(KeyboardInEditorBoardFocus& focus) : focus_(focus) {}
  bool state() const { return home_; }
  void showHome(bool home);
 signals:
  void changed(bool home);

 private:
  KeyboardInEditorBoardFocus& focus_;
  bool home_ = true;
};

class HomeSizeNotifier : public QObject {
  Q_OBJECT
 public:
  QSizeF state() const { return size_; }
  void update(const QSizeF& size) {
    size_ = size;
    emit changed();
  }
 signals:
  void changed();

 private:
  QSizeF size_;
};

// Printer models by name: the printing page's printer-model list implements
// it; until then nothing is found.
class PrinterModelLookup {
 public:
  virtual ~PrinterModelLookup() = default;
  virtual std::optional<PrinterInfoModel> getPrinterInfoModel(const QString& deviceName) const = 0;
};

// The template's printer model (the first name of its `device` text) is a
// half-inch one. The board, printing, export and the spreadsheet preview all
// ask this, so a frame lays out alike on each.
[[nodiscard]] bool isHalfInchDevice(const PrinterModelLookup* models, const QString& device);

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
  // Tests: a fresh scope (the old one and its boards are dropped).
  static void resetForTests();
  ~EditGlobalScope() override;

  EditAllEditorBoardViewModel& boards();
  BoolViewModel& keyboardOnControl() { return keyboardOnControl_; }
  BoolViewModel& editTemplateSave() { return editTemplateSave_; }
  KeyboardInEditorBoardFocus& keyboardFocus() { return keyboardFocus_; }
  HomeEditorBoardSwitchViewModel& homeSwitch() { return homeSwitch_; }
  HomeSizeNotifier& homeSize() { return homeSize_; }

  const PrinterModelLookup* printerModels() const { return printerModels_; }
  void setPrinterModels(const PrinterModelLookup* lookup) { printerModels_ = lookup; }
  TemplateStorage storage() const;
  void setStorage(TemplateStorage storage) { storage_ = storage; }

  DroppedFamily<EditRibbonLocationModel, RibbonLocationViewModel, EditLocationKeyHash> locations;
  DroppedFamily<EditCombinedKey, RibbonCombinedWatch, EditCombinedKeyHash> combined;
  KeptFamily<TemplateModel, EditTemplateViewModel, EditTemplateKeyHash> templates;
  KeptFamily<QString, EditTapRibbonViewModel, EditStringHash> selections;

 signals:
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
  TemplateStorage storage_;
  std::unique_ptr<EditAllEditorBoardViewModel> boards_;
};

class DocumentScope {
 public:
  // Opens the document's view models for `model`: the template state, the
  // element list (decoded from its ribbonData, a prepared spreadsheet
  // binding merged in, and its undo history) and the selection.
  explicit DocumentScope(const TemplateModel& model, EditGlobalScope& global = EditGlobalScope::instance(),
                         std::optional<ExcelRibbonModel> excelRibbonModel = std::nullopt);
  ~DocumentScope();
  DocumentScope(const DocumentScope&) = delete;
  DocumentScope& operator=(const DocumentScope&) = delete;

  EditGlobalScope& global() const { return global_; }
  const TemplateModel& openedWith() const { return openedWith_; }
  const QString& localUUID() const { return openedWith_.localUUID; }
  // The prepared spreadsheet binding after the merge; none without one.
  const std::optional<ExcelRibbonModel>& excelRibbonModel() const { return excelRibbonModel_; }

  // Null after release().
  EditTemplateViewModel* templateViewModel() const { return template_.get(); }
  EditAllRibbon* allRibbon() const { return allRibbon_.get(); }
  EditTapRibbonViewModel* selection() const { return selection_.get(); }
  std::shared_ptr<EditAllRibbon> allRibbonHandle() const { return allRibbon_; }
  std::shared_ptr<EditTemplateViewModel> templateHandle() const { return template_; }

  // The in-place editing flag of an element view (made on first use).
  std::shared_ptr<EditDoubleTapRibbonViewModel> doubleTap(const QString& ribbonUUID);

  // A view model the board keeps per document (position, zoom, ...).
  template <class T>
  std::shared_ptr<T> keep(const QString& name, const std::function<std::shared_ptr<T>()>& make) {
    auto& slot = kept_[name];
    if (!slot) slot = make();
    return std::static_pointer_cast<T>(slot);
  }

  // Lets go of the template state, element list, selection and kept view
  // models; the families forget their keys.
  void release();
  bool isReleased() const { return released_; }

 private:
  EditGlobalScope& global_;
  TemplateModel openedWith_;
  std::optional<ExcelRibbonModel> excelRibbonModel_;
  std::shared_ptr<EditTemplateViewModel> template_;
  std::shared_ptr<EditAllRibbon> allRibbon_;
  std::shared_ptr<EditTapRibbonViewModel> selection_;
  QHash<QString, std::shared_ptr<EditDoubleTapRibbonViewModel>> doubleTaps_;
  std::map<QString, std::shared_ptr<void>> kept_;
  bool released_ = false;
};
