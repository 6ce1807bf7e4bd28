#pragma once
// The application view: the root widget the host puts into its window. Its
// build fixes the start-up language and loads its catalog, applies the
// colour scheme, lays the dialog and toast layer over itself, sends the cloud
// client's toasts there, and shows the home page, which holds the editor
// area with the open boards.
#include "app/controls/dialog_layer.h"
#include "app/l10n/lang_type.h"
#include "app/pages/home/home_services.h"

#include <QPointer>
#include <QWidget>

class AppScope;
class BareHome;
class Home;
class KeyboardListenerWidget;
class QStackedWidget;

class MyApp : public QWidget {
  Q_OBJECT
 public:
  // The scope must outlive the view; start-up makes the view its parent's
  // owner so both live for the run.
  explicit MyApp(AppScope* scope, HomeServices services = {}, QWidget* parent = nullptr);

  // The language view model's choice at start: the saved one, else the
  // system's when it is an interface language, else English.
  LangType startLanguage() const { return startLanguage_; }
  AppScope* scope() const { return scope_; }
  // The home page; null when start-up shows the bare one.
  Home* home() const { return home_; }
  BareHome* bareHome() const { return bareHome_; }
  // The page shown, whichever it is.
  QWidget* page() const;
  // The open boards inside the editor's shortcut listener; shown instead of
  // the home content while the home/editor switch says so.
  KeyboardListenerWidget* editorArea() const { return editorArea_; }
  bool showsEditor() const;
  DialogLayer* dialogLayer() const { return layer_; }

  // Set to print a line on the home page's first frame (start-up timing).
  static constexpr const char* kFirstFrameMarkerEnv = "ZANTRO_FIRST_FRAME_MARKER";
  static constexpr const char* kFirstFrameMarker = "home first frame";
  // Set to show the bare home page (title and description) instead of the
  // home page: the baseline of the start-up benchmark.
  static constexpr const char* kBareHomeEnv = "ZANTRO_BARE_HOME";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void followLanguage();

  AppScope* scope_;
  LangType startLanguage_;
  QPointer<DialogLayer> layer_;
  Home* home_ = nullptr;
  BareHome* bareHome_ = nullptr;
  QStackedWidget* content_ = nullptr;
  KeyboardListenerWidget* editorArea_ = nullptr;
  bool reportFirstFrame_ = false;
};
