#pragma once
// The application view: the root widget the host puts into its window. Its
// build fixes the start-up language and loads its catalog, applies the
// colour scheme, lays the dialog and toast layer over itself, sends the cloud
// client's toasts there, and shows the home page.
#include "app/controls/dialog_layer.h"
#include "app/l10n/lang_type.h"

#include <QPointer>
#include <QWidget>

class AppScope;
class Home;

class MyApp : public QWidget {
  Q_OBJECT
 public:
  // The scope must outlive the view; start-up makes the view its parent's
  // owner so both live for the run.
  explicit MyApp(AppScope* scope, QWidget* parent = nullptr);

  // The language view model's choice at start: the saved one, else the
  // system's when it is an interface language, else English.
  LangType startLanguage() const { return startLanguage_; }
  AppScope* scope() const { return scope_; }
  Home* home() const { return home_; }
  DialogLayer* dialogLayer() const { return layer_; }

  // Set to print a line on the home page's first frame (start-up timing).
  static constexpr const char* kFirstFrameMarkerEnv = "ZANTRO_FIRST_FRAME_MARKER";
  static constexpr const char* kFirstFrameMarker = "home first frame";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void followLanguageDirection();

  AppScope* scope_;
  LangType startLanguage_;
  QPointer<DialogLayer> layer_;
  Home* home_ = nullptr;
  bool reportFirstFrame_ = false;
};
