#pragma once
// The one filter that the local, cloud and system lists share, and the
// filter rule itself: the remembered sizes, the search field's text and the
// chosen printer model pick the templates; the order sorts them.
//
// A size text is the width, "x" and the height, each the shortest decimal
// that reads back as the value with ".0" on whole numbers ("40.0x30.0",
// "62.5x29.0").
#include "app/model/template_data_filter_model.h"
#include "app/model/template_model.h"

#include <QObject>

class TextEditingController;

QString templateSizeText(double width, double height);

// Whether the size text names one of the list's sizes exactly. An entry
// without exactly one "x" ends the scan; anything that is not a number
// gives false.
bool compareSizeWithList(const QString& size, const QStringList& list);

// What the filter rule reads at the time of a call.
struct TemplateFilterInputs {
  QStringList sizes{};  // the remembered sizes
  QString search{};     // the search field's text, lower case
  qint64 sort = 0;
  QString deviceName{};  // the chosen printer model
};

// The passing templates in the chosen order. Each record's time text
// (updateTime, else createTime, else its timestamp as local time) is worked
// out once; texts compare by UTF-16 code units.
QList<TemplateModel> filterModel(const QList<TemplateModel>& models, const TemplateFilterInputs& inputs);

// The sort button's picture for an order.
QString sortImageOf(qint64 sort);

class TemplateFilterViewModel : public QObject {
  Q_OBJECT
 public:
  explicit TemplateFilterViewModel(QObject* parent = nullptr);

  const TemplateDataFilterModel& state() const { return state_; }
  // What OK in the size pop-up committed last.
  const TemplateDataFilterModel& last() const { return last_; }
  TextEditingController* searchField() const { return search_; }
  QString currentSearchName() const;

  void selectName(const QString& text);
  void selectSize(const QString& size, bool existDelete = true);
  void cleanSizeList();
  void setSort(qint64 sort);
  void updateLast();
  void useLast();
  void cleanAllData();

  // "home_allSize" without remembered sizes, else them joined by ", ".
  QString title() const;
  QString sortImgName() const { return sortImageOf(state_.sort); }

  TemplateFilterInputs inputs(const QString& deviceName) const;

 signals:
  void changed();

 private:
  void publish(TemplateDataFilterModel next);
  TemplateDataFilterModel state_;
  TemplateDataFilterModel last_;
  TextEditingController* search_;
};
