#pragma once
// The running program's package information, read once per run: the home
// page starts it; the settings dialog, the version check and the about
// dialog read it. `version` stays empty until the information has arrived.
#include "app/core/package_info.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class PackageDataViewModel : public QObject {
  Q_OBJECT
 public:
  enum class Status { idle, loading, ready, error };
  // Hands the information (or nothing, when it cannot be read) to the
  // callback, possibly later. The default reads what the host declared.
  using Reader = std::function<void(std::function<void(std::optional<PackageInfo>)>)>;

  explicit PackageDataViewModel(Reader reader = {}, QObject* parent = nullptr);

  // The first read starts the reading; later ones only look.
  Status status();
  const PackageInfo& info() const { return info_; }
  QString version() const { return version_; }

  // Runs `then` once the information has arrived or failed (at once when it
  // has); starts the reading when nobody has yet.
  void whenSettled(std::function<void()> then);

 signals:
  void changed();

 private:
  void start();
  void settle(std::optional<PackageInfo> info);

  Reader reader_;
  Status status_ = Status::idle;
  PackageInfo info_;
  QString version_;
  std::vector<std::function<void()>> waiting_;
};
