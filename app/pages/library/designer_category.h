#pragma once
// What a designer picks before publishing a template as a system template:
// the desk template types the service offers (read once a run) and the
// designer's current choice of language and types.
#include "app/model/cloud/cloud_replies.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <memory>

class NetService;

class DesignerCategoryViewModel : public QObject {
  Q_OBJECT
 public:
  explicit DesignerCategoryViewModel(NetService* net, QObject* parent = nullptr);

  // The types, read on the first call and kept for the run; a failed or
  // refused read gives an empty list that is not read again.
  QCoro::Task<QList<CategoryModel>> state();
  bool isLoaded() const { return loaded_; }
  // The read ended in an error (no answer, or one that could not be read)
  // rather than a refusal.
  bool hasError() const { return failed_; }
  const QList<CategoryModel>& types() const { return types_; }

 signals:
  void changed();

 private:
  QCoro::Task<void> read();
  QPointer<NetService> net_;
  QList<CategoryModel> types_;
  bool loaded_ = false;
  bool reading_ = false;
  bool failed_ = false;
};

class DesignerSystemTypeVM : public QObject {
  Q_OBJECT
 public:
  struct NewSizeModel {
    QString langID;
    QString langStr;
    // Type id and name, in the order they were chosen.
    QList<QPair<qint64, QString>> templateTypeMap;

    struct Changes {
      std::optional<QString> langID;
      std::optional<QString> langStr;
      std::optional<QList<QPair<qint64, QString>>> templateTypeMap;
    };
    NewSizeModel copyWith(const Changes& c) const;
    bool operator==(const NewSizeModel&) const = default;
  };

  explicit DesignerSystemTypeVM(QObject* parent = nullptr) : QObject(parent) {}

  const NewSizeModel& state() const { return state_; }
  void updateLang(const QString& langID, const QString& langStr);
  // A chosen id is dropped; another one is added after the others.
  void updateTemplateType(qint64 id, const QString& name);

 signals:
  void changed();

 private:
  NewSizeModel state_;
};
