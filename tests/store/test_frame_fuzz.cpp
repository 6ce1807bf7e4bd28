/*
 * Feeds damaged copies of a valid box file to the frame reader and checks that it stops at an
 * offset or throws KestoException, and does nothing else. The seed is written once from frames of
 * many value types. Each round then copies it, applies a few random mutations, repairs the CRCs in
 * about half the rounds and reads the result into a new keystore. A random tail of the same bytes
 * also goes straight to the value reader. The registry that writes the seed also reads the copies,
 * so custom types can be decoded.
 */
#include "app/store/engine/builtin_adapters.h"
#include "app/store/engine/frame_helper.h"
#include "app/store/engine/kesto_list.h"
#include "app/store/engine/keystore.h"
#include "store_test_util.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QTest>

#include <random>

using kesto::Frame;
using kesto::KestoValue;
using storetest::DefaultRegistry;

namespace framefuzztest {
// Colours and times of day need adapters of their own here, as the seed holds a frame of each.
class FuzzRegistry : public DefaultRegistry {
 public:
  FuzzRegistry() {
    registerAdapter<QColor>(std::make_shared<kesto::ColorAdapter>());
    registerAdapter<kesto::TimeOfDay>(std::make_shared<kesto::TimeOfDayAdapter>());
  }
};

// The last frame deletes "text", which an earlier frame stored, so the reader also meets a
// deletion of a key it knows.
QByteArray fuzzSeedFile(const kesto::TypeRegistry& registry) {
  const QList<Frame> frames = {
      Frame(1, true),
      Frame("text", QStringLiteral("héllo wörld")),
      Frame(2, -12.5),
      Frame(3, QByteArray("\x00\x01\x02\xff", 4)),
      Frame("ints", QList<qint64>{1, -2, 3}),
      Frame("reals", QList<double>{0.25, 1e300}),
      Frame("bools", QList<bool>{true, false}),
      Frame("texts", QStringList{"a", "bc", ""}),
      Frame("list", kesto::KestoValueList{1, "x", kesto::KestoValueList{KestoValue(), 2.0}}),
      Frame("map", kesto::KestoMap{{1, "a"}, {"b", kesto::KestoMap{{2, 3}}}}),
      Frame("objects", kesto::KestoListImpl("other", {1, "k"})),
      Frame("intset", kesto::KestoIntSet{1, 2}),
      Frame("realset", kesto::KestoDoubleSet{0.5}),
      Frame("textset", kesto::KestoStringSet{"x"}),
      Frame("set", kesto::KestoValueSet{true, 1}),
      Frame("date", QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC)),
      Frame("local", kesto::DateTimeWithoutTZ(QDateTime::fromMSecsSinceEpoch(0))),
      Frame("big", kesto::KestoBigInt::parse("-123456789012345678901234567890")),
      Frame("duration", kesto::KestoDuration(123456789)),
      Frame("colour", QColor(10, 20, 30, 40)),
      Frame("time", kesto::TimeOfDay{23, 59}),
      Frame::deletion("text"),
  };
  kesto::BinaryWriterImpl w(registry);
  for (const Frame& f : frames) w.writeFrame(f);
  return w.toBytes();
}

// Rewrites the CRC of every frame whose length field still fits, so that
// mutations reach the decoders behind the CRC check.
void fuzzFixCrcs(QByteArray& bytes) {
  qint64 pos = 0;
  while (pos + 8 <= bytes.size()) {
    const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + pos);
    // The length counts its own 4 bytes and the CRC's 4, so 8 is the least. A 0 would keep the
    // loop in place forever. The sum is made in 64 bits so that 0xffffffff cannot wrap.
    if (length < 8 || pos + qint64(length) > bytes.size()) return;
    const quint32 crc = kesto::Crc32::compute(bytes.constData(), pos, length - 4);
    qToLittleEndian<quint32>(crc, bytes.data() + pos + length - 4);
    pos += length;
  }
}

void fuzzMutate(QByteArray& b, std::mt19937& rng) {
  const int ops = int(rng() % 4) + 1;
  for (int i = 0; i < ops; ++i) {
    const qsizetype size = b.size();
    // An empty array gives position 0. The cases that index into the bytes check the size first,
    // while insert, remove and truncate accept it.
    const qsizetype at = size ? qsizetype(rng() % quint32(size)) : 0;
    switch (rng() % 7) {
      case 0:
        if (size) b[at] = char(b[at] ^ (1 << (rng() % 8)));
        break;
      case 1:
        if (size) b[at] = char(rng());
        break;
      case 2: {
        QByteArray junk(qsizetype(rng() % 9) + 1, '\0');
        for (char& c : junk) c = char(rng());
        b.insert(at, junk);
        break;
      }
      case 3: b.remove(at, qsizetype(rng() % 16) + 1); break;
      case 4: b.truncate(at); break;
      case 5:
        if (size) b.insert(at, b.mid(qsizetype(rng() % quint32(size)), qsizetype(rng() % 32)));
        break;
      case 6: {
        // Values around the 8-byte minimum, around one byte's range and at the signed and unsigned
        // 32-bit limits. They may land on a length field or anywhere else.
        static const quint32 edges[] = {0, 1, 7, 8, 9, 255, 256, 0x7fffffff, 0xffffffff};
        if (at + 4 <= size) qToLittleEndian<quint32>(edges[rng() % 9], b.data() + at);
        break;
      }
    }
  }
}
}  // namespace framefuzztest

using framefuzztest::fuzzFixCrcs;
using framefuzztest::fuzzMutate;
using framefuzztest::FuzzRegistry;
using framefuzztest::fuzzSeedFile;

class FrameFuzzTest : public QObject {
  Q_OBJECT

 private slots:
  void mutatedFilesNeverCrash() {
    FuzzRegistry registry;
    const QByteArray seed = fuzzSeedFile(registry);
    {
      kesto::Keystore ks;
      QCOMPARE(kesto::FrameHelper::framesFromBytes(seed, ks, registry), qint64(-1));
    }
    // Longer or other runs: ZANTRO_FUZZ_SECONDS, ZANTRO_FUZZ_SEED.
    const int seconds =
        qEnvironmentVariableIsSet("ZANTRO_FUZZ_SECONDS") ? qEnvironmentVariableIntValue("ZANTRO_FUZZ_SECONDS") : 3;
    const unsigned seedValue = qEnvironmentVariableIsSet("ZANTRO_FUZZ_SEED")
                                   ? unsigned(qEnvironmentVariableIntValue("ZANTRO_FUZZ_SEED"))
                                   : 0x5eedu;
    // The same seed repeats the same mutations, but the clock decides how many of them are run.
    std::mt19937 rng(seedValue);
    QElapsedTimer clock;
    clock.start();
    int runs = 0, cleanEnds = 0, cuts = 0, errors = 0;
    while (clock.elapsed() < seconds * 1000) {
      QByteArray bytes = seed;
      fuzzMutate(bytes, rng);
      // Without this most changes would end at the CRC check. The other half of the rounds keep
      // that check itself under test.
      if (rng() % 2) fuzzFixCrcs(bytes);
      ++runs;
      kesto::Keystore ks;
      try {
        const qint64 stop = kesto::FrameHelper::framesFromBytes(bytes, ks, registry);
        // -1 means read to the end. Otherwise the offset must lie inside the file, so an emptied
        // file can only give -1.
        QVERIFY(stop == -1 || (stop >= 0 && stop < bytes.size()));
        (stop == -1 ? cleanEnds : cuts)++;
      } catch (const kesto::KestoException&) {
        ++errors;
      } catch (const std::exception& e) {
        QFAIL(e.what());
      }
      // Values alone, without the frame around them.
      QByteArray value = bytes.mid(qsizetype(rng() % quint32(qMax<qsizetype>(bytes.size(), 1))));
      kesto::BinaryReaderImpl reader(value, &registry);
      try {
        while (reader.availableBytes() > 0) reader.read();
      } catch (const kesto::KestoException&) {
      } catch (const std::exception& e) {
        QFAIL(e.what());
      }
    }
    // Guards against a run that tests nothing: both the decoders' errors and the cuts must have
    // occurred. A time of 0 seconds therefore fails here.
    QVERIFY(errors > 0 && cuts > 0);
    qInfo("%d mutated files: %d read to the end, %d cut at a bad frame, %d refused with an error", runs, cleanEnds,
          cuts, errors);
  }
};

ZANTRO_TEST(FrameFuzzTest)
#include "test_frame_fuzz.moc"
