/*
 * Pins down the bytes of the box format, from single values and keys up to whole frames and their
 * checksum. Values run through encodeValue() and decodeValue() against a registry, and frame
 * sequences through framesFromBytes(), which fills a keystore and tells how far the bytes were
 * good. Expected bytes are written out in hex, so a change in the encoding shows up even when
 * writer and reader change together. The tests also fix how damage is reported: a cut or altered
 * frame ends the reading with an offset, while a frame with a good checksum and undecodable
 * content throws.
 */
#include "app/store/engine/builtin_adapters.h"
#include "app/store/engine/crc32.h"
#include "app/store/engine/frame_helper.h"
#include "app/store/engine/kesto_list.h"
#include "app/store/engine/keystore.h"
#include "store_test_util.h"
#include "support/test_registry.h"

#include <QTest>
#include <QtEndian>

#include <zlib.h>

#include <cmath>

using kesto::Frame;
using kesto::KestoKey;
using kesto::KestoValue;
using storetest::decodeValue;
using storetest::DefaultRegistry;
using storetest::encodeFrame;
using storetest::encodeValue;
using storetest::hex;
using storetest::rawFrame;
using storetest::spaced;

namespace boxformattest {
struct FmtPoint {
  qint64 x = 0;
  QString label;
  bool operator==(const FmtPoint&) const = default;
};

// The two fields are stored differently: x as eight bare bytes without a type byte, label as a
// full value with its type byte and length. read() has to take them in the order in which write()
// puts them.
class FmtPointAdapter final : public kesto::TypeAdapter<FmtPoint> {
 public:
  // The id is a parameter so that escapedTypeIds can register the same type under several ids.
  explicit FmtPointAdapter(int id) : id_(id) {}
  int typeId() const override { return id_; }
  FmtPoint read(kesto::BinaryReader& r) const override {
    FmtPoint p;
    p.x = r.readInt();
    p.label = r.read().text();
    return p;
  }
  void write(kesto::BinaryWriter& w, const FmtPoint& p) const override {
    w.writeInt(p.x);
    w.write(p.label);
  }

 private:
  int id_;
};

class FmtRegistry : public DefaultRegistry {
 public:
  FmtRegistry() {
    // Registered ids are shifted by 32 in the file, away from the built-in ones: 3 is stored as
    // 35, or hex 23, and the time of day id 201 as 233, or hex E9.
    registerAdapter<FmtPoint>(std::make_shared<FmtPointAdapter>(3));
    registerAdapter<QColor>(std::make_shared<kesto::ColorAdapter>());
    registerAdapter<kesto::TimeOfDay>(std::make_shared<kesto::TimeOfDayAdapter>());
  }
};

}  // namespace boxformattest

using boxformattest::FmtPoint;
using boxformattest::FmtPointAdapter;
using boxformattest::FmtRegistry;

class BoxFormatTest : public QObject {
  Q_OBJECT
  FmtRegistry registry;

 private slots:
  void goldenFrames_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("expected");
    // The leading length counts the whole frame: 4 for itself, 5 for the key, 2 for the value and
    // 4 for the checksum make 15, or hex 0F.
    QTest::newRow("int key, true") << 0 << hex("0F000000 0001000000 0301 DAF5096F");
    // A deletion has no value part: 4 + 1 type byte + 1 length byte + 9 letters + 4 make 19, or
    // hex 13.
    QTest::newRow("deleted UserModel") << 1 << hex("13000000 01 09 55736572 4D6F6465 6C D9F55FEA");
    QTest::newRow("text abc at 0") << 2 << hex("15000000 0000000000 0403000000616263 FB08D755");
  }
  void goldenFrames() {
    QFETCH(int, which);
    QFETCH(QByteArray, expected);
    const Frame frame = which == 0 ? Frame(1, true) : which == 1 ? Frame::deletion("UserModel") : Frame(0, "abc");
    kesto::BinaryWriterImpl w(registry);
    QCOMPARE(w.writeFrame(frame), qint64(expected.size()));
    QCOMPARE(spaced(w.toBytes()), spaced(expected));

    kesto::BinaryReaderImpl r(expected, &registry);
    // The offset is not in the bytes; the reader notes the one passed in, here 7, while the length
    // comes from the frame.
    kesto::FramePtr back = r.readFrame(7);
    QVERIFY(back);
    QCOMPARE(back->key, frame.key);
    QCOMPARE(back->value, frame.value);
    QCOMPARE(back->deleted, frame.deleted);
    QCOMPARE(back->length, std::optional<qint64>(expected.size()));
    QCOMPARE(back->offset, qint64(7));
  }

  void valueBytes_data() {
    QTest::addColumn<KestoValue>("value");
    QTest::addColumn<QByteArray>("expected");
    // Integers are stored as eight-byte floating point numbers, low byte first, and only the type
    // byte 01 tells them from a real with 02.
    QTest::newRow("integer 5") << KestoValue(5) << hex("01 0000000000001440");
    QTest::newRow("real 1.5") << KestoValue(1.5) << hex("02 000000000000F83F");
    QTest::newRow("false") << KestoValue(false) << hex("03 00");
    QTest::newRow("null") << KestoValue() << hex("00");
    // A general list gives each element its own type byte, nine bytes per integer here. The typed
    // list below names the type once and needs eight.
    QTest::newRow("general list of ints")
        << KestoValue(kesto::KestoValueList{1, 2}) << hex("0A 02000000 01000000000000F03F 010000000000000040");
    QTest::newRow("typed int list") << KestoValue(QList<qint64>{1, 2})
                                    << hex("06 02000000 000000000000F03F 0000000000000040");
    QTest::newRow("set of bools") << KestoValue(kesto::KestoValueSet{true, false}) << hex("13 02000000 0301 0300");
    QTest::newRow("byte list") << KestoValue(QByteArray("\x01\xff", 2)) << hex("05 02000000 01FF");
    QTest::newRow("map int key") << KestoValue(kesto::KestoMap{{3, "x"}})
                                 << hex("0B 01000000 010000000000000840 0401000000 78");
    // After the count come the box name with a one-byte length and then the keys, each with its
    // key type: 00 and four bytes for 7, 01 with a length and the letter for "k".
    QTest::newRow("object list") << KestoValue(kesto::KestoListImpl("ab", {7, "k"}))
                                 << hex("0C 02000000 02 6162 0007000000 01016B");
    // Stored as minutes since midnight: 13 * 60 + 45 = 825.
    QTest::newRow("time of day 13:45") << KestoValue(kesto::TimeOfDay{13, 45}) << hex("E9 0000000000C88940");
    // The duration is built from microseconds but stored in milliseconds, so -1000 becomes -1.0.
    QTest::newRow("duration -1ms") << KestoValue(kesto::KestoDuration(-1000)) << hex("14 000000000000F0BF");
    // Stored as decimal text with a one-byte length; the sign and 20 digits make 21, or hex 15.
    QTest::newRow("negative big int") << KestoValue(kesto::KestoBigInt::parse("-12345678901234567890"))
                                      << (hex("11 15") + QByteArray("-12345678901234567890"));
  }
  void valueBytes() {
    QFETCH(KestoValue, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(spaced(encodeValue(registry, value)), spaced(expected));
    QCOMPARE(decodeValue(registry, expected), value);
  }

  void keyBytes() {
    kesto::BinaryWriterImpl w(registry);
    w.writeKey(QString());
    // The largest integer key, 2^32 - 1, fills the four key bytes; one more no longer fits. A text
    // key has a single length byte, so 256 bytes are too many.
    w.writeKey(4294967295LL);
    QCOMPARE(spaced(w.toBytes()), spaced(hex("01 00 00FFFFFFFF")));
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError, w.writeKey(4294967296LL));
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError, w.writeKey(-1));
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError, w.writeKey(QString(256, u'a')));
  }

  void roundTrip_data() {
    QTest::addColumn<KestoValue>("value");
    QTest::newRow("null") << KestoValue();
    QTest::newRow("int") << KestoValue(-42);
    // Up to 2^53 integers are exact in the floating point form; readerFacts shows what happens
    // above that.
    QTest::newRow("int 2^53") << KestoValue(qint64(1) << 53);
    QTest::newRow("double") << KestoValue(-0.1);
    QTest::newRow("nan-free inf") << KestoValue(INFINITY);
    QTest::newRow("bool") << KestoValue(true);
    QTest::newRow("text") << KestoValue(QStringLiteral("标签 ✓ 𝄞"));
    QTest::newRow("text bom") << KestoValue(QStringLiteral("\uFEFFx"));
    QTest::newRow("empty text") << KestoValue(QString());
    QTest::newRow("bytes") << KestoValue(QByteArray(300, '\x7f'));
    QTest::newRow("int list") << KestoValue(QList<qint64>{-1, 0, 1});
    QTest::newRow("double list") << KestoValue(QList<double>{0.5, -2});
    QTest::newRow("bool list") << KestoValue(QList<bool>{true, false, true});
    QTest::newRow("string list") << KestoValue(QStringList{"a", "", "ü"});
    QTest::newRow("nested list") << KestoValue(kesto::KestoValueList{1, "x", kesto::KestoValueList{KestoValue(), 2.5}});
    QTest::newRow("map") << KestoValue(kesto::KestoMap{{2, "b"}, {"a", QList<qint64>{1}}, {1, kesto::KestoMap{}}});
    QTest::newRow("int set") << KestoValue(kesto::KestoIntSet{3, 1, 2});
    QTest::newRow("double set") << KestoValue(kesto::KestoDoubleSet{0.5, 1.5});
    QTest::newRow("string set") << KestoValue(kesto::KestoStringSet{"b", "a"});
    QTest::newRow("value set") << KestoValue(kesto::KestoValueSet{1, "a", true});
    QTest::newRow("object list") << KestoValue(kesto::KestoListImpl("other", {1, "two"}));
    QTest::newRow("utc date-time") << KestoValue(QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC));
    QTest::newRow("local date-time") << KestoValue(QDateTime::fromMSecsSinceEpoch(-86400000, Qt::LocalTime));
    QTest::newRow("date-time without tz")
        << KestoValue(kesto::DateTimeWithoutTZ(QDateTime::fromMSecsSinceEpoch(5, Qt::UTC)));
    QTest::newRow("big int") << KestoValue(kesto::KestoBigInt::parse("123456789012345678901234567890"));
    QTest::newRow("duration") << KestoValue(kesto::KestoDuration(86400000000LL));
    QTest::newRow("time of day") << KestoValue(kesto::TimeOfDay{0, 59});
    QTest::newRow("record") << KestoValue(FmtPoint{-7, "p"});
    QTest::newRow("record in list") << KestoValue(kesto::KestoValueList{FmtPoint{1, "a"}, FmtPoint{2, "b"}});
  }
  void roundTrip() {
    QFETCH(KestoValue, value);
    const QByteArray bytes = encodeValue(registry, value);
    kesto::BinaryReaderImpl r(bytes, &registry);
    const KestoValue back = r.read();
    // Kind and type are compared besides the value, so that a typed list or set must come back as
    // the same typed container.
    QCOMPARE(back.kind(), value.kind());
    QCOMPARE(back.type(), value.type());
    QCOMPARE(back, value);
    // Bytes left over would mean that the reader and the writer disagree about the length of the
    // value.
    QCOMPARE(r.availableBytes(), qint64(0));
    // The same value inside a frame under a text key.
    const QByteArray frame = encodeFrame(registry, Frame("k", value));
    kesto::Keystore ks;
    QCOMPARE(kesto::FrameHelper::framesFromBytes(frame, ks, registry), qint64(-1));
    QCOMPARE(ks.get("k")->value, value);
  }

  void dateTimeKeepsUtcFlag() {
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(1234, Qt::UTC);
    const KestoValue back = decodeValue(registry, encodeValue(registry, utc));
    QCOMPARE(back.as<QDateTime>().timeSpec(), Qt::UTC);
    QCOMPARE(back.as<QDateTime>().toMSecsSinceEpoch(), qint64(1234));
    const KestoValue local =
        decodeValue(registry, encodeValue(registry, kesto::DateTimeWithoutTZ(QDateTime::fromMSecsSinceEpoch(9))));
    // A date-time without time zone has type byte 16 and comes back as local time. An ordinary one
    // has type byte 18 and carries a flag for UTC.
    QVERIFY(local.is<kesto::DateTimeWithoutTZ>());
    QCOMPARE(local.as<QDateTime>().timeSpec(), Qt::LocalTime);
    QCOMPARE(encodeValue(registry, kesto::DateTimeWithoutTZ(QDateTime::fromMSecsSinceEpoch(9))).at(0), '\x10');
    QCOMPARE(encodeValue(registry, utc).at(0), '\x12');
  }

  void escapedTypeIds_data() {
    QTest::addColumn<int>("declared");
    QTest::addColumn<QByteArray>("prefix");
    // Ids up to 223 are shifted by 32 and fit in one byte: 223 + 32 = 255. Larger ones are shifted
    // by 96 and written after the escape byte 15 in two bytes, low byte first: 224 + 96 = 320, or
    // 40 01. The last row reaches 65535, the end of that range.
    QTest::newRow("223 -> 255, one byte") << 223 << hex("FF");
    QTest::newRow("224 -> 320") << 224 << hex("15 4001");
    QTest::newRow("300 -> 396") << 300 << hex("15 8C01");
    QTest::newRow("65439 -> 65535") << 65439 << hex("15 FFFF");
  }
  void escapedTypeIds() {
    QFETCH(int, declared);
    QFETCH(QByteArray, prefix);
    DefaultRegistry reg;
    reg.registerAdapter<FmtPoint>(std::make_shared<FmtPointAdapter>(declared));
    const QByteArray bytes = encodeValue(reg, FmtPoint{5, "z"});
    QVERIFY2(bytes.startsWith(prefix), qPrintable(spaced(bytes)));
    QCOMPARE(decodeValue(reg, bytes), KestoValue(FmtPoint{5, "z"}));
  }

  void escapeWorksForFixedIds() {
    // The escape may carry any id, a fixed one too.
    QCOMPARE(decodeValue(registry, hex("15 0400 02000000 6869")), KestoValue("hi"));
  }

  void readerFacts() {
    // Above 2^53 an integer comes back rounded.
    const qint64 big = (qint64(1) << 53) + 1;
    QCOMPARE(decodeValue(registry, encodeValue(registry, big)).toInt(), qint64(1) << 53);
    // An integer list costs 8 bytes per element.
    QCOMPARE(encodeValue(registry, QList<qint64>{1, 2, 3}).size(), 1 + 4 + 24);
    // Duplicates in a stored integer set read back once, in stored order.
    const KestoValue set = decodeValue(registry, hex("0D 03000000 0000000000000840 000000000000F03F 0000000000000840"));
    QCOMPARE(set.as<kesto::KestoIntSet>().items(), (QList<qint64>{3, 1}));
    // A set of booleans reads back as a set of booleans.
    const KestoValue bools = decodeValue(registry, encodeValue(registry, kesto::KestoValueSet{true}));
    QCOMPARE(bools.as<kesto::KestoValueSet>().items(), (kesto::KestoValueList{true}));
    // Any non-zero byte is true.
    QCOMPARE(decodeValue(registry, hex("03 07")), KestoValue(true));
    // A deletion frame is 4 + key + 4 bytes and reads back without a value.
    const QByteArray del = encodeFrame(registry, Frame::deletion(9));
    QCOMPARE(del.size(), 4 + 5 + 4);
    kesto::BinaryReaderImpl r(del, &registry);
    kesto::FramePtr f = r.readFrame();
    QVERIFY(f && f->deleted && f->value.isNull());
  }

  void readErrors_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("start");
    // The start column is compared as a prefix of the message, so an empty text accepts any
    // message.
    QTest::newRow("unknown type id") << hex("FE") << "KestoError"
                                     << "Cannot read, unknown typeId: 254. Did you forget to register an adapter?";
    QTest::newRow("escaped unknown") << hex("15 0001") << "KestoError" << "Cannot read, unknown typeId: 256.";
    // The length claims five bytes but only two follow.
    QTest::newRow("short text") << hex("04 05000000 6162") << "KestoRangeError" << "Not enough bytes available.";
    // A count of 4294967295 has to be refused against the single byte that is left, whether the
    // elements have a fixed size or not.
    QTest::newRow("huge int list") << hex("06 FFFFFFFF 00") << "KestoRangeError" << "Not enough bytes available.";
    QTest::newRow("huge general list") << hex("0A FFFFFFFF 00") << "KestoRangeError" << "Not enough bytes available.";
    // C3 needs a continuation byte and 28 is none. The next rows cut a three-byte sequence after
    // its first byte and encode the surrogate D800, which UTF-8 forbids.
    QTest::newRow("bad utf-8") << hex("04 02000000 C328") << "KestoFormatError" << "";
    QTest::newRow("cut utf-8") << hex("04 01000000 E2") << "KestoFormatError" << "";
    QTest::newRow("surrogate in utf-8") << hex("04 03000000 EDA080") << "KestoFormatError" << "";
    QTest::newRow("nan as int") << hex("01 000000000000F87F") << "KestoUnsupportedError" << "";
    // The bytes stay empty here because readErrors() builds them itself, and the kind "any" leaves
    // the class of the error open.
    QTest::newRow("nested too deep") << QByteArray() << "any" << "";
    // All five fields are present and field 4 names a colour space the adapter does not know. The
    // row after the next declares one field only, so the others are missing.
    QTest::newRow("bad colour space") << (hex("E8 05 00 02000000000000F03F 01 02000000000000F03F 02 020000000000000000 "
                                              "03 020000000000000000 04 0403000000") +
                                          "XYZ")
                                      << "KestoArgumentError" << "";
    QTest::newRow("colour field missing") << hex("E8 01 00 02000000000000F03F") << "KestoTypeError" << "";
    QTest::newRow("big int not decimal") << (hex("11 02") + "1x") << "KestoFormatError" << "";
    // The number is about 6.8e25 milliseconds, far beyond what a date can hold.
    QTest::newRow("date-time out of range") << hex("12 0000000000004C45 01") << "KestoRangeError" << "";
  }
  void readErrors() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kind);
    QFETCH(QString, start);
    if (QByteArray(QTest::currentDataTag()) == "nested too deep") {
      // 300 nested one-element lists.
      bytes.clear();
      // Each level is a general list with a count of one and a null closes the innermost, so the
      // bytes are well formed and only the depth can be the cause of the error.
      for (int i = 0; i < 300; ++i) bytes += hex("0A 01000000");
      bytes += hex("00");
    }
    try {
      decodeValue(registry, bytes);
      QFAIL("no error");
    } catch (const kesto::KestoException& e) {
      // The exception is caught by its base class, so the name comes from the type of the object
      // itself, cut to the part after the last "::".
      const QString name = kesto::kestoDemangle(typeid(e)).section("::", -1);
      if (kind != "any") QCOMPARE(name, kind);
      QVERIFY2(e.message().startsWith(start), qPrintable(e.message()));
    }
  }

  void unsupportedKeyType() {
    try {
      decodeValue(registry, QByteArray());
    } catch (const kesto::KestoRangeError&) {
    }
    // Key type 02 does not exist; a key begins with 00 for an integer or 01 for a text.
    kesto::BinaryReaderImpl r(hex("02 00"), &registry);
    try {
      r.readKey();
      QFAIL("no error");
    } catch (const kesto::KestoError& e) {
      QCOMPARE(e.toString(), QStringLiteral("KestoError: Unsupported key type. Frame might be corrupted."));
    }
  }

  void unknownTypeCannotBeWritten() {
    // This registry lacks the FmtPoint adapter. The type name stands in the middle of the message,
    // so only its two ends are compared.
    DefaultRegistry bare;
    try {
      encodeValue(bare, FmtPoint{});
      QFAIL("no error");
    } catch (const kesto::KestoError& e) {
      QVERIFY2(e.message().startsWith("Cannot write, unknown type: ") &&
                   e.message().endsWith(". Did you forget to register an adapter?"),
               qPrintable(e.message()));
    }
  }

  void framesFromBytes_data() {
    const QByteArray a = encodeFrame(registry, Frame(1, "first"));
    const QByteArray b = encodeFrame(registry, Frame("b", QList<qint64>{1, 2}));
    const QByteArray c = encodeFrame(registry, Frame(2, 3.5));
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("result");
    QTest::addColumn<int>("frames");
    QTest::newRow("empty") << QByteArray() << qint64(-1) << 0;
    QTest::newRow("whole") << a + b + c << qint64(-1) << 3;
    // The result is the offset where the first unreadable frame begins, so the bytes before it are
    // the part that can be kept. Here that is the end of b.
    QTest::newRow("cut inside last") << a + b + c.left(c.size() - 3) << qint64(a.size() + b.size()) << 2;
    QTest::newRow("cut inside length") << a + b.left(2) << qint64(a.size()) << 1;
    // One to three bytes are too few for the four-byte length field, so no frame can begin there.
    for (int stray = 1; stray <= 3; ++stray)
      QTest::addRow("%d stray bytes", stray) << a + b + QByteArray(stray, '\x05') << qint64(a.size() + b.size()) << 2;
    QByteArray flipped = a + b + c;
    // In frame b, offset 6 is the letter of the key, behind four length bytes, the key type and
    // the key length. The checksum no longer matches, and c is lost although it is intact.
    flipped[a.size() + 6] = char(flipped[a.size() + 6] ^ 0x01);
    QTest::newRow("altered key byte, later frames dropped") << flipped << qint64(a.size()) << 1;
    QByteArray flippedValue = a + b + c;
    // The last four bytes are the checksum, so six from the end is the "s" of "first". The damage
    // is in the first frame, hence offset 0 and no frames.
    flippedValue[a.size() - 6] = char(flippedValue[a.size() - 6] ^ 0x40);
    QTest::newRow("altered value byte") << flippedValue << qint64(0) << 0;
    // Length field and checksum alone take 8 bytes, so a smaller length cannot be a frame.
    QTest::newRow("length below 8") << a + hex("07000000 00000000") + c << qint64(a.size()) << 1;
    QTest::newRow("length past the end") << a + hex("FF000000 0000") << qint64(a.size()) << 1;
    // Bytes of a value area that the decoder leaves unread are skipped.
    QTest::newRow("unread value bytes") << rawFrame(hex("0005000000 0301 DEADBEEF")) + c << qint64(-1) << 2;
  }
  void framesFromBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, result);
    QFETCH(int, frames);
    kesto::Keystore ks;
    QCOMPARE(kesto::FrameHelper::framesFromBytes(bytes, ks, registry), result);
    QCOMPARE(ks.length(), qint64(frames));
    // That row uses key 5 for its first frame, while the others start with frame a under key 1.
    if (QByteArray(QTest::currentDataTag()) != "unread value bytes") {
      if (frames >= 1) QCOMPARE(ks.get(1)->value, KestoValue("first"));
    } else {
      QCOMPARE(ks.get(5)->value, KestoValue(true));
      QCOMPARE(ks.get(2)->value, KestoValue(3.5));
    }
  }

  void frameWithGoodCrcButBadContentThrows() {
    const QByteArray good = encodeFrame(registry, Frame(1, 1));
    kesto::Keystore ks;
    // A matching checksum means the bytes are as they were written, so an unknown type such as FE
    // or a key type 07 is reported as an error and not as an offset to cut at.
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError,
                             kesto::FrameHelper::framesFromBytes(good + rawFrame(hex("0001000000 FE")), ks, registry));
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError, kesto::FrameHelper::framesFromBytes(rawFrame(hex("07")), ks, registry));
  }

  void frameTextForms() {
    Frame f(3, "x");
    f.length = 20;
    f.offset = 40;
    QCOMPARE(f.toString(), QStringLiteral("Frame(key: 3, value: x, length: 20, offset: 40)"));
    Frame d = Frame::deletion("k");
    // A frame without a known length prints it as null, and a deletion shows neither value nor
    // offset.
    QCOMPARE(d.toString(), QStringLiteral("Frame.deleted(key: k, length: null)"));
    Frame g(3, "x");
    g.length = 20;
    QCOMPARE(f, g);  // offsets are not compared
    QCOMPARE(qHash(f), qHash(g));
    QCOMPARE(kesto::KestoError("boom").toString(), QStringLiteral("KestoError: boom"));
    // The deleted flag takes no part in comparing events; a test that cares about it has to check
    // it separately.
    QVERIFY((kesto::BoxEvent{1, 2, true}) == (kesto::BoxEvent{1, 2, false}));
  }

  void inspectorForm() {
    // Records carry the enum flag and their byte count; internal ids do not.
    kesto::RawObjectWriter w(registry);
    w.write(FmtPoint{1, "a"});
    const QByteArray fields = hex("000000000000F03F 0401000000 61");
    // Hex 23 is the shifted id of FmtPoint and 00 the enum flag. The byte count 0E is 14: 8 for x
    // and 6 for the label with its type byte and length.
    QCOMPARE(spaced(w.toBytes()), spaced(hex("23 00") + hex("0E000000") + fields));
    kesto::RawObjectWriter inList(registry);
    inList.write(kesto::KestoValueList{FmtPoint{1, "a"}});
    QCOMPARE(spaced(inList.toBytes()), spaced(hex("0A 01000000 23 00 0E000000") + fields));
    kesto::RawObjectWriter dt(registry);
    // A built-in type is written just as in the file, without flag and byte count.
    dt.write(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    QCOMPARE(spaced(dt.toBytes()), spaced(hex("12 0000000000000000 01")));
  }

  void bufferGrowsByPowersOfTwo() {
    kesto::BinaryWriterImpl w(registry);
    QCOMPARE(w.bufferSize(), qsizetype(4096));
    // Writes a four-byte count and the 5000 bytes but no type byte, hence a size of 5004.
    w.writeByteList(QByteArray(5000, 'x'));
    // 2 x (0 + 5004) rounded up to a power of two.
    QCOMPARE(w.bufferSize(), qsizetype(16384));
    QCOMPARE(w.size(), qsizetype(5004));
  }

  void crcIsIeee() {
    // CBF43926 is the well-known check value of this CRC for the digits 1 to 9. The second call
    // must skip the first two bytes to give the same.
    QCOMPARE(kesto::Crc32::compute("123456789", 0, 9), quint32(0xCBF43926));
    QCOMPARE(kesto::Crc32::compute("xx123456789", 2, 9), quint32(0xCBF43926));
  }

  // Long runs take a folded path and hand the last bytes to the table: every
  // length around the 16- and 64-byte steps, at every alignment, and a run of
  // a megabyte, agree with zlib.
  void crcAgreesWithZlibAtEveryLengthAndAlignment() {
    QByteArray data(1 << 20, Qt::Uninitialized);
    // A fixed seed gives the same bytes on each run, so a failing length and offset can be
    // repeated. The product wraps at 2^32, and the top byte is taken because the low bits of such
    // a generator repeat quickly.
    quint32 seed = 0x2545F491;
    for (char& c : data) {
      seed = seed * 1664525u + 1013904223u;
      c = char(seed >> 24);
    }
    const auto zlibCrc = [](const QByteArray& bytes, qint64 offset, qint64 length) {
      return quint32(
          crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData() + offset), uInt(length)));
    };
    for (qint64 offset = 0; offset < 16; ++offset)
      for (qint64 length = 0; length <= 300; ++length)
        QVERIFY2(kesto::Crc32::compute(data.constData(), offset, length) == zlibCrc(data, offset, length),
                 qPrintable(QStringLiteral("offset %1 length %2").arg(offset).arg(length)));
    // The last length ends exactly at the end of the data when counted from offset 3, so no byte
    // is read beyond it.
    for (qint64 length : {qint64(4095), qint64(4096), qint64(65537), qint64(data.size() - 3)})
      QCOMPARE(kesto::Crc32::compute(data.constData(), 3, length), zlibCrc(data, 3, length));
    // All ones and all zeros: the folding has no carries to hide a slip in.
    for (const QByteArray& run : {QByteArray(1000, char(0xFF)), QByteArray(1000, '\0')})
      QCOMPARE(kesto::Crc32::compute(run.constData(), 0, run.size()), zlibCrc(run, 0, run.size()));
  }
};

ZANTRO_TEST(BoxFormatTest)
#include "test_box_format.moc"
