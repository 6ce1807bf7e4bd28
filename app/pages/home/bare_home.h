#pragma once
// The bare home page: a frame with the application's title and its
// description, in the current language. Start-up shows it instead of the
// home page when ZANTRO_BARE_HOME is set (the start-up benchmark's baseline).
#include <QWidget>

class AppLang;
class TransformLang;
class TextLocalize;

class BareHome : public QWidget {
  Q_OBJECT
 public:
  // Either language object may be null (a page without saved choices).
  BareHome(AppLang* appLang, TransformLang* transformLang, QWidget* parent = nullptr);

  TextLocalize* title() const { return title_; }
  TextLocalize* description() const { return description_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void build();

  AppLang* appLang_;
  TransformLang* transformLang_;
  TextLocalize* title_;
  TextLocalize* description_;
};
