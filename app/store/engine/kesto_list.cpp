/*
 * Resolves a stored object list against its box and answers reads from the result. As no record
 * kind can be an element, resolving either gives an empty list or throws: a key the box lacks is
 * dropped, and a key it has is a type error.
 */
#include "app/store/engine/kesto_list.h"

namespace kesto {

KestoListImpl::KestoListImpl(QString boxName, QList<KestoKey> keys, const KestoListBoxes* store)
    : boxName_(std::move(boxName)), keys_(std::move(keys)), store_(store) {}

void KestoListImpl::throwNoElements() {
  throw KestoUnsupportedError(QStringLiteral("No record kind can be an element of an object list."));
}

const KestoValueList& KestoListImpl::resolved() const {
  Cache& cache = *cache_;
  // Copies of a list share cache_, so one successful resolve serves them all. After that the box
  // is no longer consulted, not even on whether it is open.
  if (cache.list) return *cache.list;
  if (!cache.box) {
    cache.box = store_ ? store_->listBox(boxName_) : nullptr;
    if (!cache.box)
      throw KestoError(QStringLiteral("To use this list, you have to open the box \"%1\" first.").arg(boxName_));
  }
  // The open check runs once per key, so a list without keys resolves even against a closed box. A
  // throw leaves cache.list unset, and the next read checks the keys again.
  for (const KestoKey& key : keys_) {
    cache.box->checkOpen();
    if (!cache.box->containsKey(key)) continue;
    throw KestoTypeError(
        QStringLiteral("The record under key %1 cannot be an element of an object list.").arg(key.toString()));
  }
  cache.list = KestoValueList();
  return *cache.list;
}

const KestoValue& KestoListImpl::at(qsizetype index) const {
  const KestoValueList& list = resolved();
  if (index < 0 || index >= list.size()) throw KestoRangeError(QStringLiteral("Index out of range: %1").arg(index));
  return list.at(index);
}

const KestoValue& KestoListImpl::first() const {
  if (isEmpty()) throw KestoError(QStringLiteral("No element"));
  return resolved().first();
}

const KestoValue& KestoListImpl::last() const {
  if (isEmpty()) throw KestoError(QStringLiteral("No element"));
  return resolved().last();
}

void KestoListImpl::add(const KestoValue&) { throwNoElements(); }

void KestoListImpl::addAll(const KestoValueList& values) {
  if (!values.isEmpty()) throwNoElements();
}

void KestoListImpl::set(qsizetype, const KestoValue&) { throwNoElements(); }

void KestoListImpl::setLength(qsizetype length) {
  // A resolved list has length 0, so only 0 is accepted; length() itself throws when the box
  // cannot be found.
  if (length != this->length()) throwNoElements();
}

qsizetype KestoListImpl::indexOf(const KestoValue&) const { throwNoElements(); }

QString KestoListImpl::toString() const {
  QStringList keys;
  for (const KestoKey& k : keys_) keys << k.toString();
  return QStringLiteral("KestoList(%1: [%2])").arg(boxName_, keys.join(QStringLiteral(", ")));
}

}  // namespace kesto
