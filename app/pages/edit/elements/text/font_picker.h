#pragma once
// The font row of the text-like panels: a button with the current font's
// name that opens, attached below itself, five rows of the paged font
// catalog with the system font first. A row of a font not on this computer
// starts its download; a row of an available font selects it. The list
// stays open until the dialog layer closes it.
#include "app/model/font_model.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class FontDataViewModel;
class FontDownViewModel;

using FontSelectCallback = std::function<void(int index, const FontModel& font)>;

struct FontPickerSources {
  FontDataViewModel* catalog = nullptr;    // null: the run's catalog
  FontDownViewModel* downloads = nullptr;  // null: the run's downloads
};

class FontSelectButton : public QWidget {
  Q_OBJECT
 public:
  FontSelectButton(FontSelectCallback onSelect, const QString& fontName, double rowHeight, double listHeight,
                   double width, FontPickerSources sources = {}, QWidget* parent = nullptr);
  // The name as shown (three blanks, then the localised name).
  QString shownName() const;
  // The tag of the list opened last.
  QString openedTag() const { return openedTag_; }
  void open();
  // The button's box: the button width, centred in the control, which
  // takes the width of its place in the panel.
  QRectF box() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  FontSelectCallback onSelect_;
  QString fontName_;
  double rowHeight_;
  double boxWidth_;
  FontPickerSources sources_;
  QString openedTag_;
};

// The row of the panels: the element's font, or "System Font" when empty.
FontSelectButton* fontSelectListWidget(FontSelectCallback onSelect, const QString& fontName, double rowHeight = 0,
                                       double listHeight = 0, double width = 0, FontPickerSources sources = {});

// Opens the list attached below the anchor; gives the layer entry's tag.
QString showFontListDialog(QWidget* anchor, const QString& currentName, FontSelectCallback onSelect, double rowHeight,
                           double listWidth, FontPickerSources sources = {});

// The record a row hands out: the font itself, or for the system-font
// entry a record named with the localised "System Font".
FontModel fontChoiceRecord(const FontModel& row);
