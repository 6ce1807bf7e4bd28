// A second process for the store tests.
//   store_box_tool hold  <home> <box>   opens the box, prints "ready", keeps it until stdin closes
//   store_box_tool open  <home> <box>   prints "opened" (exit 0) or the error (exit 3)
//   store_box_tool write <home> <box> <first sequence> <key count> <seed>
//       opens the box and puts forever; after each put has reached the file
//       it prints "ok <sequence> <key>" for every entry of that put.
#include "app/store/engine/kesto.h"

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
    std::fprintf(stderr, "usage: store_box_tool hold|open|write <home> <box> ...\n");
    return 2;
  }
  QTimer::singleShot(0, &app, [args] { toolMain(args); });
  return app.exec();
}
