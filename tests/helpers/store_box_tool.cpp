// A second process for the store tests.
//   store_box_tool hold  <home> <box>   opens the box, prints "ready", keeps it until stdin closes
//   store_box_tool open  <home> <box>   prints "opened" (exit 0) or the error (exit 3)
//   store_box_tool write <home> <box> <first sequence> <key count> <seed>
//       opens the box and puts forever; after each put has reached the file
//       it prints "ok <sequence> <key>" for every entry of that put.
//   store_box_tool churn <home> <box> <first sequence> <key count> <seed> <callers>
//       opens the box; each of the callers puts, puts batches and deletes
//       batches forever, one operation at a time. Every operation prints
//       "ask put|del <sequence> <key>" for each key when it is asked for and
//       "ok <sequence>" once it has completed.
#include "app/store/engine/kesto.h"
#include "helpers/box_churn.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <random>

#include <unistd.h>

namespace {
// The value a writer stores for a sequence number: its key, its number and
// a payload that both can be checked against.
QString toolValue(qint64 sequence, int key) {
  const int length = int((sequence * 7919) % 2900) + 20;
  QString payload(length, QChar(u'a' + int(sequence % 26)));
  return QStringLiteral("%1|%2|").arg(key).arg(sequence) + payload;
}

void toolSay(const QByteArray& line) {
  const QByteArray out = line + '\n';
  ssize_t ignored = ::write(STDOUT_FILENO, out.constData(), size_t(out.size()));
  (void)ignored;
}

QCoro::Task<void> toolWrite(kesto::Box<> box, qint64 sequence, int keys, unsigned seed) {
  std::mt19937 rng(seed);
  for (;;) {
    const int batch = rng() % 5 == 0 ? int(rng() % 4) + 2 : 1;
    QList<QPair<kesto::KestoKey, kesto::KestoValue>> entries;
    QList<QPair<qint64, int>> written;
    for (int i = 0; i < batch; ++i) {
      const int key = int(rng() % unsigned(keys));
      bool duplicate = false;
      for (const auto& w : written) duplicate = duplicate || w.second == key;
      if (duplicate) continue;
      ++sequence;
      entries.append({key, toolValue(sequence, key)});
      written.append({sequence, key});
    }
    co_await box.impl()->putAll(entries);
    for (const auto& [seq, key] : written) toolSay("ok " + QByteArray::number(seq) + ' ' + QByteArray::number(key));
  }
}

// The sequence numbers are shared by the callers and taken in call order,
// which is the order in which the box writes reach the file.
QCoro::Task<void> toolChurn(kesto::Box<> box, std::shared_ptr<qint64> sequence, int keys, unsigned seed) {
  std::mt19937 rng(seed);
  for (;;) {
    const unsigned pick = rng() % 10;
    const int count = pick < 4 ? 1 : int(rng() % 4) + 1;
    QList<int> chosen;
    while (chosen.size() < count) {
      const int key = int(rng() % unsigned(keys));
      if (!chosen.contains(key)) chosen.append(key);
    }
    const qint64 seq = ++*sequence;
    const QByteArray kind = pick >= 7 ? "del" : "put";
    QByteArray asked;
    for (int key : chosen)
      asked += "ask " + kind + ' ' + QByteArray::number(seq) + ' ' + QByteArray::number(key) + '\n';
    asked.chop(1);
    toolSay(asked);
    try {
      if (kind == "del") {
        QList<kesto::KestoKey> gone;
        for (int key : chosen) gone.append(key);
        co_await box.impl()->deleteAll(gone);
      } else {
        QList<QPair<kesto::KestoKey, kesto::KestoValue>> entries;
        for (int key : chosen) entries.append({key, churn::value(seq, key)});
        co_await box.impl()->putAll(entries);
      }
      toolSay("ok " + QByteArray::number(seq));
    } catch (...) {
      toolSay("fail " + QByteArray::number(seq) + ' ' + kesto::describeKestoFailure(std::current_exception()).toUtf8());
    }
  }
}

QCoro::Task<void> toolMain(QStringList args) {
  const QString mode = args.value(1);
  kesto::KestoImpl& store = kesto::Kesto();
  store.init(args.value(2));
  try {
    kesto::Box<> box = co_await store.openBox<>(args.value(3));
    if (mode == u"open") {
      toolSay("opened");
      QCoreApplication::exit(0);
    } else if (mode == u"hold") {
      toolSay("ready");
      auto* stdinWatch = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
      QObject::connect(stdinWatch, &QSocketNotifier::activated, [] {
        char buf[64];
        if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) QCoreApplication::exit(0);
      });
    } else if (mode == u"write") {
      toolSay("ready");
      co_await toolWrite(box, args.value(4).toLongLong(), args.value(5).toInt(), args.value(6).toUInt());
    } else if (mode == u"churn") {
      toolSay("ready");
      auto sequence = std::make_shared<qint64>(args.value(4).toLongLong());
      const int callers = std::max(1, args.value(7).toInt());
      // Started together, so that each one's writes wait behind the others'.
      for (int c = 1; c < callers; ++c)
        toolChurn(box, sequence, args.value(5).toInt(), args.value(6).toUInt() + unsigned(c));
      co_await toolChurn(box, sequence, args.value(5).toInt(), args.value(6).toUInt());
    }
  } catch (...) {
    toolSay(kesto::describeKestoFailure(std::current_exception()).toUtf8());
    QCoreApplication::exit(3);
  }
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) {
    std::fprintf(stderr, "usage: store_box_tool hold|open|write|churn <home> <box> ...\n");
    return 2;
  }
  QTimer::singleShot(0, &app, [args] { toolMain(args); });
  return app.exec();
}
