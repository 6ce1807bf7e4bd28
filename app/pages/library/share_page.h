#pragma once
// The home page's share page: a field for a pasted share text, "Get
// Template", and the received templates as cells (a click opens a copy
// without its cloud id, Edit opens it as stored, Delete removes it).
#include <qcoro/qcorotask.h>
#include <QWidget>

class TemplateLibraryScope;
class TextEditingController;
class PagedGrid;
class AppButton;
struct TemplateModel;
template <class T>
class PagingController;

class SharePage : public QWidget {
  Q_OBJECT
 public:
  SharePage(TemplateLibraryScope& ref, double width, double height, QWidget* parent = nullptr);

  TextEditingController* field() const { return field_; }
  AppButton* getButton() const { return get_; }
  PagedGrid* grid() const { return grid_; }
  // What "Get Template" runs.
  QCoro::Task<void> getTemplate();

 private:
  TemplateLibraryScope& ref_;
  TextEditingController* field_;
  AppButton* get_;
  PagingController<TemplateModel>* pages_;
  PagedGrid* grid_;
};
