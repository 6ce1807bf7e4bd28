#pragma once
// The standard search box: magnifier, one-line input with the hint
// "Search", a clear button while there is text and, in suggestion mode, a
// list of the suggestions that contain the typed text.
#include "app/controls/controlled_line_edit.h"
#include "app/core/qt_owned.h"

#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QListWidget;

// Suggestions that contain the typed text, ignoring case; all of them for
// an empty text.
QStringList filterSuggestions(const QStringList& suggestions, const QString& typed);

struct SearchSuggestionOptions {
  bool showSuggestion = true;
  std::function<void(const QString&)> onSubmit;
  std::function<void()> onCleanTap;
  std::optional<double> width;                   // default 300 units
  std::optional<double> height;                  // default 40 units
  std::optional<double> suggestionsWidth;        // default 200 units
  std::optional<QPointF> suggestionsListOffset;  // default (-30, height + 5) units
  std::optional<double> maxSuggestionBoxHeight;  // default 200 units
  QColor bgColor = Qt::white;
};

class SearchSuggestionBar : public QWidget {
  Q_OBJECT
 public:
  SearchSuggestionBar(TextEditingController* controller, QStringList suggestionList,
                      std::function<void(const QString&)> onSuggestionTap, SearchSuggestionOptions options = {},
                      QWidget* parent = nullptr);
  ~SearchSuggestionBar() override;

  ControlledLineEdit* input() const { return input_; }
  QWidget* clearButton() const;
  // The suggestion list while it shows (else none).
  QWidget* suggestionsBox() const;
  QStringList shownSuggestions() const { return shown_; }
  int highlighted() const { return highlighted_; }
  bool showsNoContent() const;
  // The list's place and size in the bar's coordinates.
  QRectF suggestionsRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void refresh();
  void showList(bool show);
  void pick(int index);
  void placeList();

  TextEditingController* controller_;
  QStringList suggestions_;
  std::function<void(const QString&)> onSuggestionTap_;
  SearchSuggestionOptions o_;
  double width_, height_;
  ControlledLineEdit* input_ = nullptr;
  QLabel* clearBtn_ = nullptr;
  QtOwned<QWidget> box_;  // a child of the window, which may go first
  QListWidget* list_ = nullptr;
  QLabel* noContent_ = nullptr;
  QStringList shown_;
  int highlighted_ = -1;
};

SearchSuggestionBar* searchSuggestionBar(TextEditingController* controller, QStringList suggestionList,
                                         std::function<void(const QString&)> onSuggestionTap,
                                         SearchSuggestionOptions options = {}, QWidget* parent = nullptr);
