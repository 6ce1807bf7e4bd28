#pragma once
// The version check: the installed version sent to the service, whose
// reply decides whether a newer one exists and whether anything is shown;
// the ignore list of installed versions the automatic check keeps quiet
// about; the new-version and latest-version dialogs.
#include "app/controls/public_dialog.h"
#include "app/model/cloud/cloud_replies.h"
#include "app/store/kesto_write.h"

#include <qcoro/qcorotask.h>
#include <QString>

class KestoManager;
class NetService;
class PackageDataViewModel;

inline const QString kIgnoreVersionKey = QStringLiteral("ignoreVersionKey");
inline const QString kVersionDialogTag = QStringLiteral("versionDialog");

// Nothing is to be shown (the installed version is ignored).
VersionModel silentVersionResult();
// The request gave no usable reply.
VersionModel failureVersionResult();

// Where the check reads from; the application's own when left empty.
struct VersionCheckSources {
  PackageDataViewModel* package = nullptr;
  KestoManager* store = nullptr;
  NetService* net = nullptr;
};

class VersionCheckViewModel {
 public:
  explicit VersionCheckViewModel(VersionCheckSources sources);

  // The service's answer with the installed version as currentVersion; a
  // failed or unreadable reply gives the failure result.
  QCoro::Task<VersionModel> check(bool useIgnoreList);
  // Puts the installed version on the ignore list.
  KestoWrite addIgnoreCurrentVersion();

 private:
  KestoManager& store() const;
  VersionCheckSources sources_;
};

// One check, at most one dialog. The manual check (isAutoCheck false) shows
// the loading box while it runs and the latest-version dialog when there
// is nothing newer.
QCoro::Task<void> showVersion(bool useIgnoreList, VersionCheckSources sources, bool isAutoCheck = true);

class VersionCheckDialog : public PublicDialogWidget {
  Q_OBJECT
 public:
  VersionCheckDialog(const VersionModel& model, VersionCheckSources sources, QWidget* parent = nullptr);
};

class VersionLatestDialog : public PublicDialogWidget {
  Q_OBJECT
 public:
  explicit VersionLatestDialog(const VersionModel& model, QWidget* parent = nullptr);
};

// The new-version dialog's install button.
void installNewVersion(const VersionModel& model);
