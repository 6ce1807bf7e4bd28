#pragma once
// The custom-label dialog: a working copy of a template whose device, name,
// paper kind, size and output direction the user sets, with the label's
// outline and size beside it. For a new custom label it proposes a label
// for the new-label dialog's printer model and opens the result on a new
// board; for the template settings it hands the result to the editor.
// Nothing is stored here.
#include "app/model/measurement_units.h"
#include "app/model/print_enum.h"
#include "app/model/template_model.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AppButton;
class EditTemplateViewModel;
class InputNumWidget;
class OneLineTextField;
class SlidingSegmentedControl;
class TemplateLibraryScope;
class QVBoxLayout;

inline constexpr const char* kCustomLabelTag = "newCustomLabelDialog";
inline constexpr const char* kCustomLabelConfirmName = "customLabelConfirm";

// A printer model's paper list as paper codes: split at ",", every "0"
// turned into "1" and every "1" into "0", the others as they are.
QStringList fixPaperType(const QString& paperList);

// The starting template of a new custom label: a blank "Create New
// Template" set up for the new-label dialog's printer model (device, first
// paper kind, the custom paper code, its default size, direction and gap).
TemplateModel newCustomLabelDefaults(TemplateLibraryScope& ref);

// Shows a paper chooser and hands the chosen card to the callback.
using PaperChooser = std::function<void(std::function<void(const TemplateModel&)>)>;

// The paper output directions in the order the sliding control shows them.
inline constexpr PrintRotation kDirectionSegments[] = {PrintRotation::up, PrintRotation::down, PrintRotation::left,
                                                       PrintRotation::right};

class NewCustomLabelDialog : public QWidget {
  Q_OBJECT
 public:
  // The unit is the run's setting when not given. The template settings
  // (not a new template) offer a change of paper through choosePaper.
  NewCustomLabelDialog(TemplateLibraryScope& ref, bool isNewTemplate,
                       std::function<void(const TemplateModel&)> completion, const TemplateModel& starting,
                       std::optional<MeasurementUnitsEnum> unit = std::nullopt, PaperChooser choosePaper = {},
                       QWidget* parent = nullptr);
  ~NewCustomLabelDialog() override;

  const TemplateModel& workingCopy() const;
  // Not counting as a custom size: a paper code other than the custom one.
  bool isFixedSize() const;
  QList<PrintPaper> offeredKinds() const;
  bool isInch() const { return unit_ == MeasurementUnitsEnum::inch; }
  QString titleKey() const;

  // The controls as last built (null where the row shows a text).
  InputNumWidget* widthInput() const { return widthInput_; }
  InputNumWidget* heightInput() const { return heightInput_; }
  SlidingSegmentedControl* directions() const { return directions_; }
  OneLineTextField* nameField() const { return nameField_; }
  AppButton* confirmButton() const { return confirm_; }
  QWidget* settingsPanel() const { return panel_; }
  // The outline's texts: width and height in millimetres ("50.0mm").
  QString previewWidthText() const;
  QString previewHeightText() const;

  // What the size inputs do with a value in the chosen unit.
  void setWidthInUnit(double value);
  void setHeightInUnit(double value);
  void applySize();
  void confirm();

 private:
  void rebuild();
  void addRow(QVBoxLayout* column, const QString& key, QWidget* control);
  QWidget* sizeInput(bool isWidth);
  void update(const TemplateModel& next);
  void takeName();
  void changePaper();

  TemplateLibraryScope& ref_;
  bool isNewTemplate_;
  std::function<void(const TemplateModel&)> completion_;
  PaperChooser choosePaper_;
  MeasurementUnitsEnum unit_;
  std::unique_ptr<EditTemplateViewModel> vm_;
  double widthMM_ = 0;
  double heightMM_ = 0;
  bool sizing_ = false;
  QWidget* panel_ = nullptr;
  QWidget* preview_ = nullptr;
  InputNumWidget* widthInput_ = nullptr;
  InputNumWidget* heightInput_ = nullptr;
  SlidingSegmentedControl* directions_ = nullptr;
  OneLineTextField* nameField_ = nullptr;
  AppButton* confirm_ = nullptr;
};

// The dialog for a new custom label (a click outside closes it). On
// confirm: onClose, the template opened on a new board shown in the
// editor, then onCreated with it.
void showNewCustomLabelDialog(TemplateLibraryScope& ref, std::function<void()> onClose,
                              std::function<void(const TemplateModel&)> onCreated,
                              std::optional<MeasurementUnitsEnum> unit = std::nullopt);
// The template-settings form for an open template; onConfirm gets the
// edited copy and closes the dialog itself (closeTemplateSettingsDialog).
// The change of paper goes through choosePaper.
void showTemplateSettingsDialog(TemplateLibraryScope& ref, const TemplateModel& current,
                                std::function<void(const TemplateModel&)> onConfirm, PaperChooser choosePaper);
inline constexpr const char* kTemplateSettingsTag = "templateSettingsDialog";
