#pragma once
// The country list of the account: loading, the filter by name, the one
// selection and the dialog that saves the choice.
#include "app/net/net_service_account.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

class UserInfoViewModel;

class CountryListVM : public QObject {
  Q_OBJECT
 public:
  enum class Phase { loading, error, ready };

  CountryListVM(NetService& net, qint64 openingId, QObject* parent = nullptr);

  Phase phase() const { return phase_; }
  // The list the dialog shows now.
  const QList<CountryModel>& shown() const { return shown_; }
  const QList<CountryModel>& all() const { return all_; }
  QString filter() const { return filter_; }

  void selectId(qint64 id);
  void filterName(const QString& text);
  std::optional<CountryModel> getSelectModel() const;

 signals:
  void changed();

 private:
  QCoro::Task<void> build();
  void publish(QList<CountryModel> list);

  NetService& net_;
  qint64 openingId_;
  Phase phase_ = Phase::loading;
  QList<CountryModel> all_;
  QList<CountryModel> shown_;
  QString filter_;
};

// The name drawn one character at a time: each character that occurs in the
// search text (as typed) in the theme colour, the others black.
QString countryNameHtml(const QString& name, const QString& search);

inline constexpr const char* kCountryDialogTag = "contryDialog";
void showCountryDialog(UserInfoViewModel& vm, qint64 setCountryId);
