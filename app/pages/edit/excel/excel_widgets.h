#pragma once
// Small pieces the spreadsheet dialogs share: the round choice mark, the
// drawn action glyphs (their pictures are not among the assets), and the
// dialogs' 200-unit buttons.
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class AppButton;

// The 20 x 20 choice mark: a filled circle with a tick when chosen, an
// empty ring otherwise.
class ExcelTickMark : public QWidget {
  Q_OBJECT
 public:
  explicit ExcelTickMark(bool chosen, QWidget* parent = nullptr);
  bool chosen() const { return chosen_; }
  void setChosen(bool chosen);
  static void paintMark(QPainter& p, const QRectF& box, bool chosen);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool chosen_;
};

enum class ExcelGlyph { upload, remove, edit, bind, unbind, cloud, arrowDown };

// A square, transparent button drawing one glyph; a tap calls back.
class ExcelGlyphButton : public QWidget {
  Q_OBJECT
 public:
  ExcelGlyphButton(ExcelGlyph glyph, QColor ink, double side, std::function<void()> onTap, const QString& tipKey = {},
                   QWidget* parent = nullptr);
  ExcelGlyph glyph() const { return glyph_; }
  static void paintGlyph(QPainter& p, const QRectF& box, ExcelGlyph glyph, const QColor& ink);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  ExcelGlyph glyph_;
  QColor ink_;
  std::function<void()> onTap_;
};

// A dialog button 200 wide (or `width`), grey with black text unless the
// fill is the theme colour.
AppButton* excelDialogButton(const QString& key, bool primary, std::function<void()> onTap, double width = 200,
                             bool enabled = true);
