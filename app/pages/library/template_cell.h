#pragma once
// The template cell every template grid shows: the preview (a web picture,
// the template folder's preview.png, or a white box), the name, the size in
// the chosen unit, optionally a print count, and a right-click menu built
// from a list of entry kinds; what an entry does is the grid's affair.
// Also the grid layout the template grids share.
#include "app/controls/qz_text_style.h"
#include "app/model/measurement_units.h"

#include <QImage>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;
class ProgressRing;

// The menu's entry kinds, in declaration order. Written as a table here
// rather than with the enumeration macro because one member is named after
// a C++ keyword ("delete"), which the text form keeps.
enum class TemplateCellMenuType {
  share,
  upload,
  remove,
  copy,
  rename,
  uploadMulti,
  print,
  edit,
  downAsLocal,
  makeSystem
};
inline constexpr TemplateCellMenuType kTemplateCellMenuTypes[] = {
    TemplateCellMenuType::share,     TemplateCellMenuType::upload, TemplateCellMenuType::remove,
    TemplateCellMenuType::copy,      TemplateCellMenuType::rename, TemplateCellMenuType::uploadMulti,
    TemplateCellMenuType::print,     TemplateCellMenuType::edit,   TemplateCellMenuType::downAsLocal,
    TemplateCellMenuType::makeSystem};
// "TemplateCellMenuType.share", ... "TemplateCellMenuType.delete".
QString toString(TemplateCellMenuType type);
// The entry's title: a message key ("templateCellMenuType_share"), or the
// one text shown unchanged in every language.
QString menuTitle(TemplateCellMenuType type);

// The size line: width " x " height, a blank, "mm" or "inch".
QString templateCellSizeText(double width, double height, MeasurementUnitsEnum unit);

struct TemplateCellArgs {
  QString name;
  double height = 0;  // millimetres
  double width = 0;
  QString imageUrl{};  // a web address when it starts with "http"
  bool isHistory = false;
  QString localDirectoryName{};
  std::function<void(TemplateCellMenuType)> onMenuTap{};
  qint64 printNum = -1;  // shown when 0 or more
  QList<TemplateCellMenuType> rightMenuTitleList{};
  std::optional<AppTextStyle> sizeTextStyle{};
  std::optional<AppTextStyle> titleTextStyle{};
  // Where the template folders are (the local and print-history folders);
  // empty: the application's.
  QString templateDir{};
  QString historyDir{};
  // The unit shown; the run's setting when not given.
  std::optional<MeasurementUnitsEnum> unit{};
};

class TemplateCell : public QWidget {
  Q_OBJECT
 public:
  enum class PreviewSource { web, folder, blank };
  enum class PreviewState { loading, shown, failed, blank };

  explicit TemplateCell(TemplateCellArgs args, QWidget* parent = nullptr);
  ~TemplateCell() override;

  const TemplateCellArgs& args() const { return args_; }
  PreviewSource previewSource() const { return source_; }
  PreviewState previewState() const { return previewState_; }
  // The preview box in the cell, in pixels.
  QRectF previewRect() const;
  QString sizeText() const;
  // The menu while it is open (null otherwise).
  QMenu* openMenu() const { return menu_; }
  bool hovered() const { return hovered_; }

 signals:
  void previewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void startPreview();
  void setPreview(PreviewState state, QImage image = {});

  TemplateCellArgs args_;
  PreviewSource source_ = PreviewSource::blank;
  PreviewState previewState_ = PreviewState::blank;
  QImage preview_;
  QImage placeholder_;
  QImage printerIcon_;
  ProgressRing* ring_ = nullptr;
  QPointer<QMenu> menu_;
  QVariantAnimation* shadow_;
  double shadowLevel_ = 0;
  bool hovered_ = false;
};

// The shared grid layout: cells at most 240 design units wide, as many a row
// as fit, 20 between cells both ways, width to height 0.8.
struct TemplateGridLayout {
  double maxCrossAxisExtent = 240;
  double spacing = 20;
  double childAspectRatio = 0.8;
  // Columns and the cell size for a width in pixels.
  int columns(double width) const;
  QSizeF cellSize(double width) const;
};
const TemplateGridLayout& sliverGridDelegateWithMaxCrossAxisExtent();
