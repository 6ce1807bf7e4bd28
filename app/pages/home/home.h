#pragma once
// The home page. For now a frame with the application's title and its
// description, in the current language; the menus, template lists and user
// panel come with the home page work.
#include <QWidget>

class AppLang;
class TransformLang;
class TextLocalize;

class Home : public QWidget {
  Q_OBJECT
 public:
  // Either language object may be null (a page without saved choices).
  Home(AppLang* appLang, TransformLang* transformLang, QWidget* parent = nullptr);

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
