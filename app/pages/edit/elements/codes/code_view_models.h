#pragma once
// View models of the barcode and 2-D code elements, and the 2-D code's
// board view with its pictures.
#include "app/pages/edit/elements/codes/code_kinds.h"
#include "app/pages/edit/elements/common/element_view_model.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPair>

class DocumentScope;

class EditBarcodeRibbonViewModel : public FramedViewModel<BarcodeContent> {
 public:
  using FramedViewModel::FramedViewModel;

  QString getContent() const { return getLastState().content; }
  void updateContent(const QString& content);
  void updateType(qint64 code);
  void updateStyle(qint64 style);
  void updateFontSize(double fontSize);
  bool hasBindExcel() const { return !getLastState().excelColumnName.isEmpty(); }
  void unBindExcel();
};

class EditQrRibbonViewModel : public FramedViewModel<QrContent> {
 public:
  using FramedViewModel::FramedViewModel;

  QString getContent() const { return getLastState().content; }
  void updateContent(const QString& content);
  void updateType(qint64 code);
  bool hasBindExcel() const { return !getLastState().excelColumnName.isEmpty(); }
  void unBindExcel();

  // The PDF417 picture of the current content, W x H pixels, transparent
  // where there are no modules; kept with its PNG bytes.
  void make417Image(int width, int height);
  const QImage& image417() const { return image417_; }
  const QByteArray& png417() const { return png417_; }

 private:
  QImage image417_;
  QByteArray png417_;
};

// What a 2-D code element's board view keeps besides its model: the content
// and kind it last drew, the Data Matrix and Aztec picture stream and the
// PDF417 re-make. It follows the element: every change of content, width,
// height or rotation runs the view's build.
class EditQrRibbonView : public QObject {
  Q_OBJECT
 public:
  explicit EditQrRibbonView(RibbonElementPtr element, QObject* parent = nullptr);

  EditQrRibbonViewModel& viewModel() { return viewModel_; }
  const QString& lastContent() const { return lastContent_; }
  qint64 lastType() const { return lastType_; }
  // The latest published Data Matrix or Aztec picture (PNG); empty before
  // the first.
  const QByteArray& latestPicture() const { return picture_; }
  int picturesMade() const { return picturesMade_; }

  // PDF417: the width from the content's row count at the current height
  // (unchanged when the content is too long to be sized), then the picture.
  void remake417(std::optional<QString> content = std::nullopt);
  // An undo or redo step's model.
  void updateContent(const QrRibbonModel& model);
  void tapSelf();
  // Renders a picture of `content` for the stream.
  void qrImage(qint64 encodingType, const QString& content, double height, double width);

 signals:
  void pictureChanged();

 private:
  void build();

  RibbonElementPtr element_;
  EditQrRibbonViewModel viewModel_;
  QString lastContent_;
  qint64 lastType_ = 1;
  QByteArray picture_;
  int picturesMade_ = 0;
};

// The view of a 2-D code element in a document: made on first use, kept
// while the document is open.
std::shared_ptr<EditQrRibbonView> qrRibbonView(DocumentScope& scope, const RibbonElementPtr& element);

// The type lists of the two panels, in their order: display text and the
// picture of each entry.
QList<QPair<BarcodeEncodingType, QString>> barcodeListViewModel();
QList<QPair<QrcodeEncodingType, QString>> qrListViewModel();
