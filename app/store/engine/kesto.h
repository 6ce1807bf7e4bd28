#pragma once
// The store: starts in a home folder, opens boxes by name (names are
// case-blind) and is the type registry every box uses.
#include "app/store/engine/binary_reader.h"
#include "app/store/engine/binary_writer.h"
#include "app/store/engine/box.h"
#include "app/store/engine/builtin_adapters.h"

#include <QHash>

namespace kesto {

class KestoImpl : public TypeRegistryImpl, public KestoListBoxes {
 public:
  KestoImpl();
  ~KestoImpl() override;

  // Keeps the home folder; nothing is created until a box opens. The last
  // call wins for boxes opened afterwards.
  void init(const QString& homePath);
  // The home folder is the sub-folder of the user's documents folder (an
  // absolute sub-folder stands for itself); registers the colour and
  // time-of-day adapters unless their ids are taken.
  void initApp(const QString& subFolder);

  template <class E = KestoValue>
  QCoro::Task<Box<E>> openBox(QString name) {
    std::shared_ptr<BoxBaseImpl> impl = co_await openBoxInternal(std::move(name), typeid(E), KestoTypeName<E>::name());
    co_return Box<E>(std::move(impl));
  }
  // An open box; fails when none is open under the name or it holds another
  // value type.
  template <class E = KestoValue>
  Box<E> box(const QString& name) const {
    return Box<E>(checkedBox(name, typeid(E), KestoTypeName<E>::name()));
  }
  bool isBoxOpen(const QString& name) const;
  void unregisterBox(const QString& name, const BoxBaseImpl* box);
  std::shared_ptr<BoxBaseImpl> getBoxWithoutCheckInternal(const QString& name) const;
  std::shared_ptr<KestoListBox> listBox(const QString& name) const override { return getBoxWithoutCheckInternal(name); }

  const QString& homePath() const { return homePath_; }
  const BackendManager& manager();

  QCoro::Task<std::shared_ptr<BoxBaseImpl>> openBoxInternal(QString name, std::type_index type, QString typeName);

 private:
  std::shared_ptr<BoxBaseImpl> checkedBox(const QString& name, std::type_index type, const QString& typeName) const;

  QHash<QString, std::shared_ptr<BoxBaseImpl>> boxes_;
  QHash<QString, std::shared_ptr<KestoSignal>> opening_;
  std::optional<BackendManager> manager_;
  QString homePath_;
};

// The process-wide store, made on first use.
KestoImpl& Kesto();

inline QString kestoUnsafeWorkerNotice(const QString& worker) {
  return QStringLiteral(
             "\u26A0\uFE0F WARNING: KESTO MULTI-ISOLATE RISK DETECTED \u26A0\uFE0F\n"
             "\n"
             "Accessing Kesto from an unsafe isolate (current isolate: \"%1\")\n"
             "This can lead to DATA CORRUPTION as Kesto boxes are not designed for concurrent\n"
             "access across isolates. Each isolate would maintain its own box cache,\n"
             "potentially causing data inconsistency and corruption.\n"
             "\n"
             "RECOMMENDED ACTIONS:\n"
             "- Use IsolatedKesto instead\n")
      .arg(worker);
}

}  // namespace kesto
