/*
 * Fetches a template by id and strips the fields that belong to this computer before anyone sees
 * it. The existence checks build on the same fetch and reduce its result to yes or no, so they
 * cost a full request unless a folder name lets the template box answer.
 */
#include "app/pages/library/template_fetch.h"

#include "app/core/llog.h"
#include "app/net/net_service_catalog.h"
#include "app/pages/library/library_services.h"
#include "app/store/kesto_manager.h"

TemplateModel withoutLocalFields(const TemplateModel& model) {
  TemplateModel clean = model;
  // A default-constructed model supplies the reset values, so they follow the defaults of the
  // type. A new local field has to be added to this list, or the network's value is kept.
  const TemplateModel fresh;
  clean.localUUID = fresh.localUUID;
  clean.localShareID = fresh.localShareID;
  clean.localDirectoryName = fresh.localDirectoryName;
  clean.localStorageType = fresh.localStorageType;
  clean.localTemplateID = fresh.localTemplateID;
  clean.localHistoryPrintNum = fresh.localHistoryPrintNum;
  clean.localHistoryPrintDevice = fresh.localHistoryPrintDevice;
  clean.localHistoryPrintTimeMillis = fresh.localHistoryPrintTimeMillis;
  clean.isPreview = fresh.isPreview;
  return clean;
}

QCoro::Task<std::optional<TemplateModel>> fetchNetworkTemplate(LibraryServices& services, qint64 id, bool isSystem) {
  NetService* net = services.net();
  if (!net) co_return std::nullopt;
  auto fetching = NetServiceTemplate::getTemplateInfo(*net, id, isSystem);
  const CloudOutcome<TemplateModel> got = co_await fetching;
  if (!got) {
    llog().e(QStringLiteral("template by id: ") + failureText(got.failure()));
    co_return std::nullopt;
  }
  TemplateModel clean = withoutLocalFields(*got);
  // Must come after the stripping, which resets this field as well.
  clean.localStorageType = 2;
  co_return clean;
}

// With a folder name given, the id and isSystem are ignored, even when the box has no such record.
// On the network path, false can also mean that the request failed or that there is no net
// service.
QCoro::Task<bool> checkTemplateExist(LibraryServices& services, bool isSystem, QString localDirectoryName, qint64 id) {
  if (!localDirectoryName.isEmpty()) co_return services.kesto().checkHasTemplateModel(localDirectoryName);
  auto fetching = fetchNetworkTemplate(services, id, isSystem);
  const std::optional<TemplateModel> fetched = co_await fetching;
  co_return fetched.has_value();
}

QCoro::Task<bool> cloudTemplateExist(LibraryServices& services, qint64 id) {
  auto fetching = fetchNetworkTemplate(services, id, false);
  const std::optional<TemplateModel> fetched = co_await fetching;
  co_return fetched.has_value();
}

QCoro::Task<bool> netTemplateExist(LibraryServices& services, qint64 id) {
  auto fetching = fetchNetworkTemplate(services, id, true);
  const std::optional<TemplateModel> fetched = co_await fetching;
  co_return fetched.has_value();
}
