#pragma once
// The designer's setting dialog before templates are published as system
// templates: the language they are listed under and the desk categories
// (a category with children offers its children). The choice starts empty
// at every opening; OK hands it on, Cancel drops it.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class ArrowListButton;
class DesignerCategoryViewModel;
class DesignerSystemTypeVM;
class QMenu;
class QVBoxLayout;
class TextLocalize;

// What the designer chose for the system templates: the language code and
// the category ids in the order of choosing.
struct DesignerUploadChoice {
  QString langID;
  QList<qint64> templateType;
};

inline constexpr const char* kSystemSettingTag = "systemSettingDialog";

// The dialog's body: the loading box while the categories are read, the
// failure text when the read failed, else the language and category rows.
class SystemSettingBody : public QWidget {
  Q_OBJECT
 public:
  enum class Shown { loading, error, choice };

  SystemSettingBody(DesignerCategoryViewModel& categories, std::shared_ptr<DesignerSystemTypeVM> choice,
                    QWidget* parent = nullptr);
  ~SystemSettingBody() override;

  Shown shown() const { return shown_; }
  ArrowListButton* languageList() const { return language_; }
  QWidget* categoryBox() const { return box_; }
  TextLocalize* categoryText() const { return boxText_; }
  // The category menu while it is open, else null.
  QMenu* categoryMenu() const;

 private:
  void showState();
  void showChoice();
  void toggleMenu();
  void refreshChoice();

  QPointer<DesignerCategoryViewModel> categories_;
  std::shared_ptr<DesignerSystemTypeVM> choice_;
  QVBoxLayout* column_;
  Shown shown_ = Shown::loading;
  ArrowListButton* language_ = nullptr;
  QWidget* box_ = nullptr;
  TextLocalize* boxText_ = nullptr;
  QPointer<QMenu> menu_;
};

// The language code a designer's language is sent as: Chinese with its script.
QString designerLangID(const QString& langCode);

// Opens the dialog; OK closes it and then hands the choice to onChoice.
void showSystemSettingDialog(DesignerCategoryViewModel& categories, std::function<void(DesignerUploadChoice)> onChoice);
