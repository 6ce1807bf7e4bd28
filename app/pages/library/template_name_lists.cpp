/*
 * Gathers templates, names and sizes from the library's sources into plain lists. Names are drawn
 * from the joined template list; sizes come from the service's categories and then from the local
 * templates, turned into text so that equal sizes can be matched. Both pass through appendOnce, so
 * the order of the sources sets the order of the result.
 */
#include "app/pages/library/template_name_lists.h"

#include "app/net/net_service_catalog.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/net_template.h"
#include "app/pages/library/template_cloud.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_filter.h"

namespace {
// Adding "40.0x30.0" a second time changes nothing, and the first keeps its place.
void appendOnce(QStringList& out, const QString& text) {
  if (!out.contains(text)) out << text;
}
}  // namespace

QCoro::Task<QList<TemplateModel>> getAllTemplateProvider(TemplateLibraryScope& ref) {
  QList<TemplateModel> all = ref.local().state();
  all += ref.cloud().state();
  all += ref.netData().state();
  co_return all;
}

QCoro::Task<QStringList> getAllTemplateNameProvider(TemplateLibraryScope& ref) {
  auto gathering = getAllTemplateProvider(ref);
  const QList<TemplateModel> all = co_await gathering;
  QStringList names;
  for (const TemplateModel& t : all) appendOnce(names, t.name);
  co_return names;
}

QCoro::Task<QStringList> getAllTemplateSizeProvider(TemplateLibraryScope& ref) {
  QStringList sizes;
  // Without a network service the local templates alone supply the sizes.
  if (NetService* net = ref.services().net()) {
    const QString device = ref.services().deviceName();
    // The personal categories are asked for only with an access token; the system ones need none
    // here.
    if (!ref.services().accessToken().isEmpty()) {
      auto personal = NetServiceTemplate::getTemplateSizeCategory(*net, device, false);
      // A list that cannot be had adds no sizes; the client has shown why.
      const QList<TemplateSizeModel> mine = (co_await personal).value_or({});
      for (const TemplateSizeModel& s : mine) appendOnce(sizes, templateSizeText(s.width, s.height));
    }
    auto system = NetServiceTemplate::getTemplateSizeCategory(*net, device, true);
    const QList<TemplateSizeModel> offered = (co_await system).value_or({});
    for (const TemplateSizeModel& s : offered) appendOnce(sizes, templateSizeText(s.width, s.height));
  }
  for (const TemplateModel& t : ref.local().state()) appendOnce(sizes, templateSizeText(t.width, t.height));
  co_return sizes;
}
