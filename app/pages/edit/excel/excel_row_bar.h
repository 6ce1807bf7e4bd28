#pragma once
// The spreadsheet group of a bound board's top toolbar: the row navigator
// (previous row, the "row / count" counter, next row) over the "Edit" line,
// and the go-to-row pop-up the counter opens. Without a binding the bar has
// no size.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class EditAllRibbon;
class ExcelRowIndexVM;
class InputNumWidget;
class TextLocalize;

// A round 20 x 20 arrow button; black while it leads somewhere, in the
// board colour otherwise. A click always works.
class ExcelArrowButton : public QWidget {
  Q_OBJECT
 public:
  ExcelArrowButton(bool forward, std::function<void()> onTap, QWidget* parent = nullptr);
  void setLeads(bool leads);
  bool leads() const { return leads_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool forward_;
  bool leads_ = false;
  std::function<void()> onTap_;
};

// Asks for a row between 1 and the row count.
class ExcelIndexDialog : public QWidget {
  Q_OBJECT
 public:
  ExcelIndexDialog(qint64 current, qint64 count, std::function<void(qint64)> onChosen, QWidget* parent = nullptr);
  qint64 chosen() const { return chosen_; }
  InputNumWidget* input() const { return input_; }
  QWidget* okButton() const { return ok_; }
  QWidget* cancelButton() const { return cancel_; }

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void choose(qint64 row);
  void close(bool accept);

  qint64 count_;
  qint64 chosen_;
  std::function<void(qint64)> onChosen_;
  InputNumWidget* input_ = nullptr;
  QWidget* ok_ = nullptr;
  QWidget* cancel_ = nullptr;
};

class ExcelRowBar : public QWidget {
  Q_OBJECT
 public:
  explicit ExcelRowBar(EditAllRibbon& list, QWidget* parent = nullptr);
  ~ExcelRowBar() override;

  // What the counter shows ("3 / 12"); "" without a binding.
  QString counterText() const;
  ExcelArrowButton* previousButton() const { return pre_; }
  ExcelArrowButton* nextButton() const { return next_; }
  QWidget* counter() const { return counter_; }
  // The open go-to-row pop-up, if any.
  ExcelIndexDialog* indexDialog() const { return dialog_; }
  TextLocalize* editLine() const { return edit_; }
  // What a click on the "Edit" line opens (the board's spreadsheet menu).
  void setEditMenu(std::function<void(QWidget* anchor)> open) { editMenu_ = std::move(open); }

  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void rebuild();
  void showRow(const std::function<void()>& step);
  void openIndexDialog();
  void layoutParts();

  QPointer<EditAllRibbon> list_;
  std::shared_ptr<ExcelRowIndexVM> rows_;
  ExcelArrowButton* pre_ = nullptr;
  ExcelArrowButton* next_ = nullptr;
  QWidget* counter_ = nullptr;
  TextLocalize* counterText_ = nullptr;
  TextLocalize* edit_ = nullptr;
  QPointer<ExcelIndexDialog> dialog_;
  std::function<void(QWidget*)> editMenu_;
};
