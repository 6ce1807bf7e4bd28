#pragma once
// The crop dialog: the picture under a frame of a chosen proportion, turned
// by quarter turns, cut into a new file beside the source. Every command but
// the frame's close cross waits until the picture is ready (after an
// optional compression of the working copy, 500 ms after opening).
#include "app/pages/edit/elements/image/crop_control.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;
class TextLocalize;

inline constexpr const char* kCropDialogTag = "cropImageDialog";
// The title's message key: "Crop Image" in each language (the Chinese
// catalog's text is the fixed "裁剪图片").
inline constexpr const char* kCropDialogTitleKey = "cropImage";

struct CropImageArgs {
  QString path;                         // the source picture
  bool compress = false;                // compress the (working copy) source first
  std::optional<QSizeF> effectiveSize;  // the proportion of "paperValidArea"
  std::optional<double> onlyOneRatio;   // the only choice, fixed
  // "originalImage": the picture as it is ready (a compressed working copy
  // may have been renamed).
  std::function<void(const QString& readyPath)> onOriginal;
  // "crop": the new file and the cut's width / height in pixels.
  std::function<void(const QString& cropPath, double ratio)> onFinished;
};

class CropImageDialog : public QWidget {
  Q_OBJECT
 public:
  explicit CropImageDialog(CropImageArgs args, QWidget* parent = nullptr);

  [[nodiscard]] bool canAction() const { return !readyPath_.isEmpty(); }
  [[nodiscard]] const QString& readyPath() const { return readyPath_; }
  [[nodiscard]] const QStringList& choiceNames() const { return names_; }
  [[nodiscard]] int currentIndex() const { return index_; }
  [[nodiscard]] bool listOpened() const { return listOpened_; }
  CropImageView* cropView() const { return view_; }

  // The proportion of choice i.
  [[nodiscard]] std::optional<double> ratioOf(int index) const;
  void selectType(int index);

  // The bottom bar's commands (also what their clicks run).
  void reset();
  void openChoices();
  void rotateLeft();
  void rotateRight();
  void originalImage();
  // Writes "crop_<ms>" beside the source: JPEG on white for a ".jpg" or
  // ".jpeg" source, else PNG as ".png"; the path, or "" when nothing was
  // cut or written (the callback is not called then).
  QString crop();

 private:
  void makeReady(const QString& path);
  QWidget* makeBar();

  CropImageArgs args_;
  QString readyPath_;
  QStringList names_;
  int index_ = 0;
  bool listOpened_ = false;
  QStackedWidget* stack_ = nullptr;
  CropImageView* view_ = nullptr;
  TextLocalize* choiceName_ = nullptr;
  QWidget* arrow_ = nullptr;
};

// Shows the dialog in the dialog layer (a click beside it does not close
// it), 1200 x 700 design units, titled with the "cropImage" message. The
// callers close it.
CropImageDialog* cropImageDialog(CropImageArgs args);
void closeCropImageDialog();
