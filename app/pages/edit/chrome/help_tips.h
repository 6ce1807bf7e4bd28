#pragma once
// The help tips panel, shown by the panel host while no single element is
// selected: the heading, one tip at a time with Next, an illustration, and
// for colour printers the label's background picture (add, change, crop,
// clear).
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>
#include <memory>

class OpenBoard;
class QLabel;

// The tips of one document. Made for a template's localUUID while a help
// panel watches it and dropped with the last one, so paging starts again
// at the first tip each time the panel comes back.
class EditHelpVM : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTipCount = 23;
  explicit EditHelpVM(QString templateId, QObject* parent = nullptr);

  // The current tip's message key.
  const QString& state() const { return state_; }
  int index() const { return index_; }
  const QString& templateId() const { return templateId_; }
  const QStringList& tips() const { return tips_; }
  // The following tip; after the last, the first again.
  void next();

  // The live view model of a template, or a new one.
  static std::shared_ptr<EditHelpVM> watch(const QString& templateId);

 signals:
  void changed();

 private:
  QStringList tips_;
  int index_ = 0;
  QString templateId_;
  QString state_;
};

// One run of a tip's styled text.
struct TipSpan {
  QString text;
  QColor color;
  bool operator==(const TipSpan&) const = default;
};
// Bracketed parts ("[Ctrl + C]", shortest, no line break inside) in blue,
// the rest in black.
QList<TipSpan> buildTextSpans(const QString& text);

class EditLearningWidget : public QWidget {
  Q_OBJECT
 public:
  EditLearningWidget(OpenBoard& board, QWidget* parent = nullptr);
  ~EditLearningWidget() override;

  EditHelpVM& helpVM() const { return *vm_; }
  bool showsBackgroundBlock() const { return bgBlock_ != nullptr; }
  QString shownTip() const;

  // Pick a picture, crop it to the label's ratio, set it as background.
  void addMainBgImage();
  void cropMainBgImage();
  void clearMainBgImage();

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void rebuild();
  void setBackground(const QString& croppedPath);

  OpenBoard& board_;
  std::shared_ptr<EditHelpVM> vm_;
  QWidget* content_ = nullptr;
  QWidget* bgBlock_ = nullptr;
  QLabel* tip_ = nullptr;
  QString lastBg_;
};
