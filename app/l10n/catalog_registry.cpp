/*
 * Builds message catalogs on demand from their resource files and keeps them for the run. A name's
 * position in catalogNames() is also its slot in a static array; findExact() fills that slot once
 * and returns a pointer the slot still owns. Names must match exactly, so callers try the fallback
 * names themselves.
 */
#include "app/l10n/catalog_registry.h"

#include "app/core/llog.h"
#include "app/l10n/message_catalog.h"

#include <QFile>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace l10n {
namespace {

// Must equal the length of catalogNames(): findExact() checks only for a negative index, so a
// longer list would reach past the slots.
constexpr int kCatalogRegistryCount = 29;

struct CatalogRegistrySlot {
  std::once_flag once;
  std::unique_ptr<MessageLookup> catalog;
  // Lets isCatalogBuilt() answer without starting a build or touching the pointer while another
  // thread sets it.
  std::atomic<bool> built{false};
};

std::array<CatalogRegistrySlot, kCatalogRegistryCount>& catalogRegistrySlots() {
  static std::array<CatalogRegistrySlot, kCatalogRegistryCount> registrySlots;
  return registrySlots;
}

int catalogRegistryIndex(const QString& name) { return int(catalogNames().indexOf(name)); }

}  // namespace

const QStringList& catalogNames() {
  static const QStringList names{
      QStringLiteral("ar"), QStringLiteral("cs"), QStringLiteral("da"), QStringLiteral("de"),     QStringLiteral("el"),
      QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fi"), QStringLiteral("fr"),     QStringLiteral("he"),
      QStringLiteral("hr"), QStringLiteral("hu"), QStringLiteral("it"), QStringLiteral("ja"),     QStringLiteral("ko"),
      QStringLiteral("my"), QStringLiteral("nb"), QStringLiteral("nl"), QStringLiteral("pl"),     QStringLiteral("pt"),
      QStringLiteral("ru"), QStringLiteral("sk"), QStringLiteral("sl"), QStringLiteral("sv"),     QStringLiteral("th"),
      QStringLiteral("tr"), QStringLiteral("vi"), QStringLiteral("zh"), QStringLiteral("zh_Hant")};
  return names;
}

bool hasCatalog(const QString& name) { return catalogRegistryIndex(name) >= 0; }

QString catalogResourcePath(const QString& name) { return QStringLiteral(":/l10n/%1.tsv").arg(name); }

const MessageLookup* findExact(const QString& name) {
  const int index = catalogRegistryIndex(name);
  if (index < 0) return nullptr;
  CatalogRegistrySlot& slot = catalogRegistrySlots()[index];
  // Threads asking for the same name wait here until one has built it. A resource that does not
  // open is logged and parsed as empty data, and is not tried again.
  std::call_once(slot.once, [&slot, &name] {
    QFile file(catalogResourcePath(name));
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
      data = file.readAll();
    else
      llog().e(QStringLiteral("语言包资源缺失 %1").arg(name));
    QList<CatalogIssue> issues;
    slot.catalog = MessageLookup::fromData(name, data, &issues);
    for (const CatalogIssue& issue : issues)
      llog().e(QStringLiteral("语言包 %1 第%2行: %3").arg(name).arg(issue.line).arg(issue.text));
    slot.built.store(true);
  });
  return slot.catalog.get();
}

bool isCatalogBuilt(const QString& name) {
  const int index = catalogRegistryIndex(name);
  return index >= 0 && catalogRegistrySlots()[index].built.load();
}

}  // namespace l10n
