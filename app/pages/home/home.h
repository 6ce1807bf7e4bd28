#pragma once
// The application's one screen: the open-board strip over a content area
// whose two layers share one stacked layout: the home content (left menu,
// centre page, right column) and the editor area with the open boards.
// The layer not shown stays alive and sized, and is not painted.
//
// Every build (at start, when the package information arrives, on a
// language change) tells the cloud client the language, installs the
// run-time text lookup and runs the three start-up checks, each at most
// once per run.
#include "app/pages/home/home_menu_switch_provider.h"
#include "app/pages/home/home_services.h"

#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <memory>

class AppLang;
class Debouncer;
class EditGlobalScope;
class HomeLeftMenu;
class HomeRightColumn;
class HomeTopLabelListWidget;
class PackageDataViewModel;
class QStackedLayout;
class TransformLang;
class UserInfoViewModel;

struct HomeContext {
  AppLang* appLang = nullptr;
  TransformLang* transformLang = nullptr;
  PackageDataViewModel* package = nullptr;
  EditGlobalScope* edit = nullptr;          // the run's when null
  HomeMenuSwitchViewModel* menu = nullptr;  // the home's own when null
  UserInfoViewModel* user = nullptr;        // signed out when null
  HomeServices services{};
};

// The frame every centre page is drawn in: 30 of space left and right, 15
// above and below, light grey with a thin shadow to the lower left.
class HomePublicCenterWidget : public QWidget {
  Q_OBJECT
 public:
  explicit HomePublicCenterWidget(QWidget* child, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QWidget* child_;
};

class Home : public QWidget {
  Q_OBJECT
 public:
  explicit Home(HomeContext context, QWidget* parent = nullptr);
  ~Home() override;

  // The editor area, the layer over the home content; the home owns it.
  void setEditorArea(QWidget* editorArea);
  QWidget* editorArea() const { return editorArea_; }
  QWidget* homeContent() const { return homeContent_; }
  QStackedLayout* layers() const { return layers_; }
  bool showsEditor() const;

  HomeTopLabelListWidget* topLabelList() const { return topList_; }
  HomeLeftMenu* leftMenu() const { return leftMenu_; }
  HomeRightColumn* rightColumn() const { return rightColumn_; }
  HomeMenuSwitchViewModel& menu() const { return *menu_; }
  // The centre frame and the page in it.
  HomePublicCenterWidget* centreFrame() const { return centreFrame_; }
  QWidget* centrePage() const;
  int buildCount() const { return builds_; }

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void runChecks();
  void showCentrePage(HomeMenuType type);
  void followSwitch(bool home);
  void windowMetricsChanged();
  void onWindowResizeEnd();
  QWidget* standInPage(HomeMenuType type, QWidget* parent) const;

  HomeContext context_;
  EditGlobalScope& edit_;
  std::unique_ptr<HomeMenuSwitchViewModel> ownMenu_;
  HomeMenuSwitchViewModel* menu_;
  HomeTopLabelListWidget* topList_ = nullptr;
  QWidget* content_ = nullptr;
  QStackedLayout* layers_ = nullptr;
  QWidget* homeContent_ = nullptr;
  HomeLeftMenu* leftMenu_ = nullptr;
  QWidget* centreHost_ = nullptr;
  HomePublicCenterWidget* centreFrame_ = nullptr;
  HomeRightColumn* rightColumn_ = nullptr;
  QPointer<QWidget> editorArea_;

  QSizeF lastWindowSize_{0, 0};
  // The centre size the shown centre page was made for.
  QSizeF centreBuiltFor_{0, 0};
  std::unique_ptr<Debouncer> resizeDebouncer_;
  bool versionChecked_ = false;
  bool emailChecked_ = false;
  bool printerDialogScheduled_ = false;
  bool buildingCentre_ = false;
  int builds_ = 0;
};
