/*
 * Checks how the registry numbers adapters, how it picks one for a value and which bytes the
 * built-in adapters write and read. Tests that need a registry build a fresh DefaultRegistry, add
 * adapters under declared ids and compare stored ids, bytes or decoded values. A declared external
 * id is shifted before it is stored, so the first encoded byte differs from the number passed in.
 * Logger notices go into one list that init() empties and hooks up and cleanup() unhooks; Qt Test
 * runs both around each test function and data row.
 */
#include "app/store/engine/builtin_adapters.h"
#include "app/store/engine/kesto_logger.h"
#include "store_test_util.h"
#include "support/test_registry.h"

#include <QTest>

using kesto::KestoValue;
using kesto::TypeRegistryImpl;
using storetest::decodeValue;
using storetest::DefaultRegistry;
using storetest::encodeValue;
using storetest::hex;
using storetest::spaced;

namespace {
struct TrBase {
  int v = 0;
  bool operator==(const TrBase&) const = default;
};
// The defaulted comparison covers the TrBase part, so two values that differ in v are unequal
// although no member is declared here.
struct TrDerived : TrBase {
  bool operator==(const TrDerived&) const = default;
};
struct TrOther {
  bool operator==(const TrOther&) const = default;
};

// T needs a default constructor and an int member v. Reader and writer both handle exactly one
// integer and must stay in step, or decoding would stop at the wrong byte.
template <class T>
std::shared_ptr<kesto::TypeAdapter<T>> trAdapter(int id) {
  return kesto::makeTypeAdapter<T>(
      id,
      [](kesto::BinaryReader& r) {
        T t;
        t.v = int(r.readInt());
        return t;
      },
      [](kesto::BinaryWriter& w, const T& t) { w.writeInt(t.v); });
}
// Writes no payload, so an encoded TrOther is its type id alone.
std::shared_ptr<kesto::TypeAdapter<TrOther>> trOtherAdapter(int id) {
  return kesto::makeTypeAdapter<TrOther>(
      id, [](kesto::BinaryReader&) { return TrOther{}; }, [](kesto::BinaryWriter&, const TrOther&) {});
}
}  // namespace

namespace kesto {
// C++ offers no list of a type's base classes, so it is spelled out here. adapterForValue() relies
// on it when a TrDerived has to reach the adapter of TrBase.
template <>
struct KestoBases<TrDerived> {
  using type = std::tuple<TrBase>;
};
}  // namespace kesto

class TypeRegistryTest : public QObject {
  Q_OBJECT
  QStringList notices;

 private slots:
  void init() {
    notices.clear();
    kesto::KestoLogger::setSink([this](const QString& t) { notices << t; });
  }
  // The sink captures this, so it is taken away after each test and cannot outlive the object it
  // writes to.
  void cleanup() { kesto::KestoLogger::setSink({}); }

  // External ids move up by 32, and by another 64 once the sum passes 255, which leaves 256 to 319
  // for internal ids: 223 + 32 = 255, but 224 + 32 + 64 = 320. The top one is 65439 + 96 = 65535,
  // the largest 16-bit number. Internal ids below 32 stay as they are, and from 32 on they gain
  // 224, so 95 becomes 319.
  void calculateTypeId_data() {
    QTest::addColumn<int>("declared");
    QTest::addColumn<bool>("internal");
    QTest::addColumn<int>("stored");
    QTest::newRow("external 0") << 0 << false << 32;
    QTest::newRow("external 7") << 7 << false << 39;
    QTest::newRow("external 200") << 200 << false << 232;
    QTest::newRow("external 201") << 201 << false << 233;
    QTest::newRow("external 223") << 223 << false << 255;
    QTest::newRow("external 224") << 224 << false << 320;
    QTest::newRow("external 65439") << 65439 << false << 65535;
    QTest::newRow("internal 16") << 16 << true << 16;
    QTest::newRow("internal 32") << 32 << true << 256;
    QTest::newRow("internal 95") << 95 << true << 319;
  }
  void calculateTypeId() {
    QFETCH(int, declared);
    QFETCH(bool, internal);
    QFETCH(int, stored);
    QCOMPARE(TypeRegistryImpl::calculateTypeId(declared, internal), stored);
  }

  // The nearest values outside the range on either side; 65440 + 96 would be 65536 and no longer
  // fit 16 bits.
  void refusedIds_data() {
    QTest::addColumn<int>("declared");
    QTest::newRow("65440") << 65440;
    QTest::newRow("-1") << -1;
  }
  void refusedIds() {
    QFETCH(int, declared);
    const QString expected =
        QStringLiteral("TypeId %1 not allowed. Type ids must be in the range 0 <= typeId <= 65439.").arg(declared);
    // Each pass tries another entry point that takes a declared id, and all three must refuse with
    // the same text. The count of 4 afterwards shows that a refused registration leaves nothing
    // behind.
    for (int which = 0; which < 3; ++which) {
      DefaultRegistry reg;
      try {
        if (which == 0) TypeRegistryImpl::calculateTypeId(declared, false);
        if (which == 1) reg.registerAdapter<TrBase>(trAdapter<TrBase>(declared));
        if (which == 2) reg.isAdapterRegistered(declared);
        QFAIL("no error");
      } catch (const kesto::KestoError& e) {
        QCOMPARE(e.message(), expected);
      }
      QCOMPARE(reg.registeredCount(), 4);
    }
  }

  void isInternalTypeId_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("internal");
    // Both sides of each border: 0 to 31 and 256 to 319 are internal, the ids between and above
    // them external.
    for (auto [id, internal] :
         {std::pair{0, true}, {31, true}, {32, false}, {255, false}, {256, true}, {319, true}, {320, false}})
      QTest::addRow("%d", id) << id << internal;
  }
  void isInternalTypeId() {
    QFETCH(int, id);
    QFETCH(bool, internal);
    QCOMPARE(TypeRegistryImpl::isInternalTypeId(id), internal);
  }

  void duplicateExternalIdFails() {
    DefaultRegistry reg;
    reg.registerAdapter<TrBase>(trAdapter<TrBase>(4));
    try {
      reg.registerAdapter<TrOther>(trOtherAdapter(4));
      QFAIL("no error");
    } catch (const kesto::KestoError& e) {
      QCOMPARE(e.message(), QStringLiteral("There is already a TypeAdapter for typeId 4."));
    }
    // 4 is stored as 4 + 32 = 36. The first adapter must still be there after the refused second
    // one.
    QCOMPARE(reg.findAdapterForTypeId(36)->type, std::type_index(typeid(TrBase)));
  }

  // Registering an internal id again swaps the adapter at its old position, so neither the count
  // nor the order of the list changes.
  void internalIdIsReplacedInPlace() {
    DefaultRegistry reg;
    auto replacement = std::make_shared<kesto::DateTimeAdapter>();
    reg.registerAdapter<kesto::DateTimeWithoutTZ>(replacement, true);
    QCOMPARE(reg.registeredCount(), 4);
    QCOMPARE(reg.registrations()[1].typeId, 16);
    QCOMPARE(reg.registrations()[1].adapter.get(), replacement.get());
    QCOMPARE(reg.registrations()[0].typeId, 18);
  }

  void colourRegistrationIsSeen() {
    DefaultRegistry reg;
    QVERIFY(!reg.isAdapterRegistered(200));
    reg.registerAdapter<QColor>(std::make_shared<kesto::ColorAdapter>());
    QVERIFY(reg.isAdapterRegistered(200));
    // The check above takes the declared id 200, while typeId holds the stored one, 200 + 32 =
    // 232.
    QCOMPARE(reg.findAdapterForType<QColor>()->typeId, 232);
  }

  void warnings() {
    DefaultRegistry reg;
    reg.registerAdapter<TrBase>(trAdapter<TrBase>(10));
    QVERIFY(notices.isEmpty());
    // A second id for the same type is accepted with a notice, unlike a second adapter for the
    // same id, which throws.
    reg.registerAdapter<TrBase>(trAdapter<TrBase>(11));
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices[0].startsWith("WARNING: You are trying to register ") &&
                 notices[0].contains("(typeId 11) for type ") && notices[0].contains("(typeId 10). Note that "),
             qPrintable(notices[0]));
    // The earlier adapter keeps serving writes; both ids stay readable.
    QCOMPARE(encodeValue(reg, TrBase{3}).at(0), char(42));
    // 2B is 43, the stored form of 11, followed by 3.0 as a little-endian double.
    QCOMPARE(decodeValue(reg, hex("2B 0000000000000840")), KestoValue(TrBase{3}));

    auto any = kesto::makeTypeAdapter<KestoValue>(
        20, [](kesto::BinaryReader&) { return KestoValue(); }, [](kesto::BinaryWriter&, const KestoValue&) {});
    // 20 is stored as 52, hex 34, and the adapter writes nothing, so a TrOther encodes to that
    // single byte below.
    reg.registerAdapter<KestoValue>(any);
    QCOMPARE(notices.size(), 2);
    QVERIFY(notices[1].startsWith("Registering type adapters for dynamic type must be avoided"));
    // Such an adapter takes every value nothing else handles.
    QCOMPARE(encodeValue(reg, TrOther{}), hex("34"));
  }

  void adapterForValue() {
    DefaultRegistry reg;
    reg.registerAdapter<TrBase>(trAdapter<TrBase>(1));
    // Exact type first; a derived value falls back to an adapter of a base.
    QCOMPARE(reg.findAdapterForValue(TrBase{})->typeId, 33);
    QCOMPARE(reg.findAdapterForValue(TrDerived{})->typeId, 33);
    reg.registerAdapter<TrDerived>(trAdapter<TrDerived>(2));
    QCOMPARE(reg.findAdapterForValue(TrDerived{})->typeId, 34);
    // TrOther has neither an adapter nor a registered base, so the lookup gives null instead of
    // throwing.
    QVERIFY(!reg.findAdapterForValue(TrOther{}));
    QCOMPARE(reg.findAdapterForValue(kesto::DateTimeWithoutTZ(QDateTime::currentDateTime()))->typeId, 16);
    QCOMPARE(reg.findAdapterForValue(QDateTime::currentDateTime())->typeId, 18);
  }

  // Each row begins with the stored type id. Numbers follow as little-endian doubles: 13 * 60 + 45
  // = 825. Microseconds are cut toward zero, so -1500 gives -1 where rounding down would give -2.
  // The big integer carries its length first, hex 15 = 21, for 20 digits and the sign.
  void builtinBytes_data() {
    QTest::addColumn<KestoValue>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("time 13:45 is 825") << KestoValue(kesto::TimeOfDay{13, 45}) << hex("E9 0000000000C88940");
    QTest::newRow("1500us is 1ms") << KestoValue(kesto::KestoDuration(1500)) << hex("14 000000000000F03F");
    QTest::newRow("-1500us is -1ms") << KestoValue(kesto::KestoDuration(-1500)) << hex("14 000000000000F0BF");
    QTest::newRow("-1ms date-time") << KestoValue(QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC))
                                    << hex("12 000000000000F0BF 01");
    QTest::newRow("20-digit negative big int") << KestoValue(kesto::KestoBigInt::parse("-98765432109876543210"))
                                               << hex("11 15") + QByteArray("-98765432109876543210");
  }
  void builtinBytes() {
    QFETCH(KestoValue, value);
    QFETCH(QByteArray, bytes);
    DefaultRegistry reg;
    reg.registerAdapter<QColor>(std::make_shared<kesto::ColorAdapter>());
    reg.registerAdapter<kesto::TimeOfDay>(std::make_shared<kesto::TimeOfDayAdapter>());
    QCOMPARE(spaced(encodeValue(reg, value)), spaced(bytes));
  }

  void timeOfDayReadsNonNegativeMinutes() {
    DefaultRegistry reg;
    reg.registerAdapter<kesto::TimeOfDay>(std::make_shared<kesto::TimeOfDayAdapter>());
    QCOMPARE(decodeValue(reg, hex("E9 0000000000C88940")), KestoValue(kesto::TimeOfDay{13, 45}));
    // -1 is hour 0 (truncated) and minute 59.
    QCOMPARE(decodeValue(reg, hex("E9 000000000000F0BF")), KestoValue(kesto::TimeOfDay{0, 59}));
  }

  // For the older form, mid(1) drops the type id of an encoded integer so that its payload can
  // follow E8, the colour's own stored id 232. Of FF336699, hex 33 is 51, and 51 / 255 = 0.2; 66
  // and 99 give 0.4 and 0.6 the same way.
  void colours() {
    DefaultRegistry reg;
    reg.registerAdapter<QColor>(std::make_shared<kesto::ColorAdapter>());
    // Older form: one ARGB integer.
    const KestoValue old = decodeValue(reg, hex("E8") + encodeValue(reg, qint64(0xFF336699)).mid(1));
    const QColor c = old.as<QColor>();
    QCOMPARE(c.spec(), QColor::Rgb);
    QVERIFY(qAbs(c.alphaF() - 1.0) < 1e-4 && qAbs(c.redF() - 0.2) < 1e-4 && qAbs(c.greenF() - 0.4) < 1e-4 &&
            qAbs(c.blueF() - 0.6) < 1e-4);
    // Current form: the field count 5 first, and the colour space comes back.
    const QColor extended = QColor::fromRgbF(1.25f, 0.5f, -0.25f, 1.0f);
    // Channels outside 0 to 1 make fromRgbF choose the extended spec, which the round trip has to
    // keep.
    QCOMPARE(extended.spec(), QColor::ExtendedRgb);
    const QByteArray bytes = encodeValue(reg, extended);
    QCOMPARE(bytes.at(1), '\x05');
    QVERIFY(bytes.contains("extendedSRGB"));
    const QColor back = decodeValue(reg, bytes).as<QColor>();
    QCOMPARE(back.spec(), QColor::ExtendedRgb);
    QVERIFY(qAbs(back.redF() - 1.25f) < 1e-4 && qAbs(back.blueF() + 0.25f) < 1e-4);
    const QColor plain = decodeValue(reg, encodeValue(reg, QColor(10, 20, 30))).as<QColor>();
    QCOMPARE(plain, QColor(10, 20, 30));
    // Display P3 is taken into the toolkit's extended sRGB.
    const kesto::KestoColor p3{1, 1, 0, 0, QStringLiteral("displayP3")};
    // The first 1 is alpha, the second red. Pure Display P3 red lies outside sRGB, hence a red
    // above 1 and a green below 0.
    const QColor mapped = p3.toColor();
    QCOMPARE(mapped.spec(), QColor::ExtendedRgb);
    QVERIFY2(mapped.redF() > 1.0f && mapped.greenF() < 0.0f, qPrintable(QString::number(mapped.redF())));
  }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output is included after it; Qt Test
// finds the private slots through that meta-object.
ZANTRO_TEST(TypeRegistryTest)
#include "test_type_registry.moc"
