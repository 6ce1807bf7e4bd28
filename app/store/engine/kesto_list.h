#pragma once
// An object list: records that live in another box, stored as that box's
// name and the records' keys. It resolves against the open box on first read.
#include "app/store/engine/kesto_value.h"

#include <memory>

namespace kesto {

// What an object list needs of an open box and of the store that holds it.
class KestoListBox {
 public:
  virtual ~KestoListBox() = default;
  virtual void checkOpen() const = 0;
  virtual bool containsKey(const KestoKey& key) const = 0;
};

class KestoListBoxes {
 public:
  virtual ~KestoListBoxes() = default;
  virtual std::shared_ptr<KestoListBox> listBox(const QString& name) const = 0;
};

class KestoListImpl {
 public:
  KestoListImpl(QString boxName, QList<KestoKey> keys, const KestoListBoxes* store = nullptr);

  const QString& boxName() const { return boxName_; }
  const QList<KestoKey>& keys() const { return keys_; }

  // Read operations; each resolves the list first.
  qsizetype length() const { return resolved().size(); }
  bool isEmpty() const { return resolved().isEmpty(); }
  bool isNotEmpty() const { return !isEmpty(); }
  const KestoValue& at(qsizetype index) const;
  const KestoValue& first() const;
  const KestoValue& last() const;
  bool contains(const KestoValue& value) const { return resolved().contains(value); }
  KestoValueList toList() const { return resolved(); }
  KestoValueList::const_iterator begin() const { return resolved().begin(); }
  KestoValueList::const_iterator end() const { return resolved().end(); }

  // Changes need a record kind that can be an element, and none can.
  void add(const KestoValue& value);
  void addAll(const KestoValueList& values);
  void set(qsizetype index, const KestoValue& value);
  void setLength(qsizetype length);
  qsizetype indexOf(const KestoValue& value) const;

  bool operator==(const KestoListImpl& other) const { return boxName_ == other.boxName_ && keys_ == other.keys_; }
  QString toString() const;

 private:
  const KestoValueList& resolved() const;
  [[noreturn]] static void throwNoElements();

  QString boxName_;
  QList<KestoKey> keys_;
  const KestoListBoxes* store_;
  struct Cache {
    std::shared_ptr<KestoListBox> box;
    std::optional<KestoValueList> list;
  };
  std::shared_ptr<Cache> cache_ = std::make_shared<Cache>();
};

template <>
struct KestoTypeName<KestoListImpl> {
  static QString name() { return QStringLiteral("KestoList"); }
};

}  // namespace kesto
