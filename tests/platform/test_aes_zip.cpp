/*
 * Checks the AES ZIP writer and reader against each other and against 7z and libzip. Archives are
 * built in memory from a fixed list of entries, then read back directly or written to a shared
 * temporary directory for 7z. Other tests patch single bytes at offsets worked out from the ZIP
 * header layout and expect one particular failure kind. The last test feeds randomly damaged
 * archives to the reader. Tests that write files use their own file names in the directory, so
 * they do not depend on each other.
 */
#include "platform/zip/aes_zip_writer.h"
#include "platform/zip/zip_reader.h"
#include "support/external_tool.h"
#include "support/test_registry.h"
#include "support/zip_fixture.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using platform::zip::AesZipWriter;
using platform::zip::ZipFailure;
using platform::zip::ZipReader;

namespace {

const QByteArray kAesZipTestPassword = "7";

// The same seed gives the same bytes on each call, so a test can build its expected data again
// instead of keeping it. Random bytes also hardly compress, unlike the runs of one letter used
// elsewhere.
QByteArray aesZipTestRandom(qsizetype n, quint32 seed) {
  QRandomGenerator rng(seed);
  QByteArray b(n, Qt::Uninitialized);
  for (auto& c : b) c = char(rng.bounded(256));
  return b;
}

struct AesZipTestEntry {
  QByteArray name;
  QByteArray data;
};

// The order matters to callers: one test takes index 2 as the 70000-byte preview, another takes
// the first three entries. The list covers short, repetitive, random and empty content and a name
// outside ASCII.
QList<AesZipTestEntry> aesZipTestEntries() {
  return {
      {"\\jsonModels.txt", "{\"a3\":\"{}\"}"},
      {"\\0123456789abcdef0123456789abcdef01234567\\template.json", QByteArray(5000, 'x')},
      {"\\0123456789abcdef0123456789abcdef01234567\\preview.png", aesZipTestRandom(70000, 1)},
      {"\\empty.txt", QByteArray()},
      {QByteArray("\\标签.txt"), "utf-8 name"},
  };
}

// The image, or no bytes when the writer failed.
QByteArray aesZipTestImage(const QList<AesZipTestEntry>& entries, const QByteArray& password) {
  AesZipWriter w(password);
  // The fixed time keeps the header's date fields the same from run to run; the salts still
  // differ.
  for (const auto& e : entries)
    if (!w.addFile(e.name, e.data, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 10)))) return {};
  return w.finish().value_or(QByteArray());
}

// The failure of reading entry 0 of the image: -1 when it was read, -2
// when the image did not open.
int aesZipTestReadFailure(const QByteArray& image, const QByteArray& password) {
  const auto reader = ZipReader::open(image, password);
  if (!reader) return -2;
  // The cap of 1 << 20 bytes (1 MiB) lies well above the largest test entry, so it does not cause
  // a failure unless a header declares more.
  const auto read = reader->read(0, 1 << 20);
  return read ? -1 : int(read.kind());
}

bool aesZipTestWrite(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// "Key = value" blocks of `7z l -slt` after the archive's own block.
QList<QMap<QString, QString>> aesZipTestSltEntries(const QByteArray& listing) {
  QList<QMap<QString, QString>> entries;
  // The marker is a newline and ten dashes, 11 characters, which is what start + 11 skips below.
  // Without it there are no entries to report.
  const qsizetype start = listing.indexOf("\n----------");
  if (start < 0) return entries;
  QMap<QString, QString> cur;
  for (const QByteArray& raw : listing.mid(start + 11).split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty()) {
      if (!cur.isEmpty()) entries << cur;
      cur.clear();
      continue;
    }
    // "Size = 70000" has its separator at 4, so the key is "Size" and the value starts at 7. A
    // line with an empty value has lost its last space to trimmed() and ends in " =", which the
    // second branch stores as an empty string.
    const qsizetype eq = line.indexOf(" = ");
    if (eq > 0)
      cur[line.left(eq)] = line.mid(eq + 3);
    else if (line.endsWith(" ="))
      cur[line.chopped(2)] = QString();
  }
  // The last block may end with the output instead of an empty line.
  if (!cur.isEmpty()) entries << cur;
  return entries;
}

}  // namespace

class AesZipTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void initTestCase() { QVERIFY(dir.isValid()); }

  // Pins the header byte by byte. The fixed part of a local header is 30 bytes, so the 6-byte name
  // starts at 30, the 11-byte extra field at 36 and the entry's data at 47.
  void localHeaderBytes() {
    AesZipWriter w(kAesZipTestPassword);
    QVERIFY(w.addFile("\\a.txt", "hello", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 10))));
    const QByteArray img = w.finish().value_or(QByteArray());
    // signature, version 20, flags 0x0801, method 99, DOS time 07:08:10, date 2024-05-06
    QCOMPARE(img.left(14).toHex(' '), QByteArray("50 4b 03 04 14 00 01 08 63 00 05 39 a6 58"));
    const quint32 crc = 0x3610a686;  // CRC-32 of "hello": AE-1 keeps it
    // ZIP numbers are little-endian, so 0x3610a686 is stored as 86 a6 10 36.
    QCOMPARE(img.mid(14, 4), QByteArray("\x86\xa6\x10\x36", 4));
    Q_UNUSED(crc);
    // compressed size = 16 salt + 2 verifier + 7 deflated bytes + 10 code; size 5
    const quint32 packed = quint8(img[18]) | quint8(img[19]) << 8;
    QCOMPARE(img.mid(22, 4).toHex(' '), QByteArray("05 00 00 00"));
    QCOMPARE(img.mid(26, 4).toHex(' '), QByteArray("06 00 0b 00"));  // name 6, extra 11
    QCOMPARE(img.mid(30, 6), QByteArray("\\a.txt"));
    // The AES extra field: id 0x9901, 7 bytes of data, vendor version 1 (AE-1), "AE", strength 3
    // for a 256-bit key, and the real method 8 (deflate). The header's own method is 99, which
    // only says that the entry is AES encrypted.
    QCOMPARE(img.mid(36, 11).toHex(' '), QByteArray("01 99 07 00 01 00 41 45 03 08 00"));
    QCOMPARE(qsizetype(packed), qsizetype(16 + 2 + 7 + 10));
    // The central header carries the same fields.
    const qsizetype c = img.indexOf(QByteArray("PK\x01\x02", 4));
    QVERIFY(c > 0);
    // Here a "version made by" field comes before the version needed, hence 14 00 twice. The fixed
    // part of a central header is 46 bytes, so its extra field starts at 46 + 6 after the
    // signature's position.
    QCOMPARE(img.mid(c + 4, 8).toHex(' '), QByteArray("14 00 14 00 01 08 63 00"));
    QCOMPARE(img.mid(c + 46 + 6, 11).toHex(' '), QByteArray("01 99 07 00 01 00 41 45 03 08 00"));
  }

  // Equal content under one password must still get different salts, because the keys are derived
  // from password and salt: with equal salts both entries would be encrypted with the same key
  // stream.
  void saltsAreFresh() {
    AesZipWriter w(kAesZipTestPassword);
    QVERIFY(w.addFile("\\a", "same", {}));
    QVERIFY(w.addFile("\\b", "same", {}));
    const QByteArray img = w.finish().value_or(QByteArray());
    // The search starts at 4 to pass the first entry's signature at 0. In both entries the salt
    // follows the 30-byte header, the 2-byte name and the 11-byte extra field.
    const qsizetype second = img.indexOf(QByteArray("PK\x03\x04", 4), 4);
    QVERIFY(second > 0);
    QVERIFY(img.mid(30 + 2 + 11, 16) != img.mid(second + 30 + 2 + 11, 16));
  }

  void sevenZipListsAesDeflateFilesOnly() {
    const QString zip = dir.filePath("ours.zip");
    QVERIFY(aesZipTestWrite(zip, aesZipTestImage(aesZipTestEntries(), kAesZipTestPassword)));
    const auto r = ztest::runTool("7z", {"l", "-slt", "-p" + QString::fromLatin1(kAesZipTestPassword), zip});
    QVERIFY2(r.ok(), r.err.constData());
    const auto entries = aesZipTestSltEntries(r.out);
    QCOMPARE(entries.size(), aesZipTestEntries().size());
    for (const auto& e : entries) {
      QCOMPARE(e.value("Method"), QString("AES-256 Deflate"));
      // Names with backslashes must not turn into folders, and the empty entry must be listed as
      // an encrypted file like the others.
      QCOMPARE(e.value("Folder"), QString("-"));
      QCOMPARE(e.value("Encrypted"), QString("+"));
    }
    QCOMPARE(entries[2].value("Size"), QString("70000"));
  }

  void sevenZipTestsPassword_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("passes");
    QTest::newRow("right") << QString::fromLatin1(kAesZipTestPassword) << true;
    QTest::newRow("wrong") << QString("8") << false;
    // This password begins with the right one, so accepting a mere prefix match would show up
    // here.
    QTest::newRow("longer") << QString("77") << false;
  }
  void sevenZipTestsPassword() {
    QFETCH(QString, password);
    QFETCH(bool, passes);
    const QString zip = dir.filePath("pw.zip");
    QVERIFY(aesZipTestWrite(zip, aesZipTestImage(aesZipTestEntries(), kAesZipTestPassword)));
    const auto r = ztest::runTool("7z", {"t", "-p" + password, zip});
    // Two rows expect a nonzero exit code, so a 7z that never started must not count as a refused
    // password.
    QVERIFY(r.started);
    QCOMPARE(r.exitCode == 0, passes);
    if (passes) QVERIFY(r.out.contains("Everything is Ok"));
  }

  void sevenZipExtractsSameBytes() {
    const QString zip = dir.filePath("x.zip");
    const QString out = dir.filePath("x7");
    const auto entries = aesZipTestEntries();
    QVERIFY(aesZipTestWrite(zip, aesZipTestImage(entries, kAesZipTestPassword)));
    // With -y 7z answers its own questions, so it does not wait for input that nobody gives.
    const auto r = ztest::runTool("7z", {"x", "-y", "-p" + QString::fromLatin1(kAesZipTestPassword), "-o" + out, zip});
    QVERIFY2(r.ok(), r.out.constData());
    // Backslashes are no separators to 7z on Linux: each entry becomes one
    // file named by the whole entry name.
    for (const auto& e : entries) {
      QFile f(out + "/" + QString::fromUtf8(e.name));
      QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
      QCOMPARE(f.readAll(), e.data);
    }
  }

  void emptyArchive() {
    const QByteArray img = AesZipWriter(kAesZipTestPassword).finish().value_or(QByteArray());
    // An archive without entries is just the end of central directory record, 22 bytes when it has
    // no comment.
    QCOMPARE(img.size(), 22);
    const auto reader = ZipReader::open(img, kAesZipTestPassword);
    QVERIFY(reader);
    QCOMPARE(reader->count(), 0);
    const QString zip = dir.filePath("empty.zip");
    QVERIFY(aesZipTestWrite(zip, img));
    QVERIFY(ztest::runTool("7z", {"t", zip}).ok());
  }

  void readerReadsOurs() {
    const auto entries = aesZipTestEntries();
    const auto reader = ZipReader::open(aesZipTestImage(entries, kAesZipTestPassword), kAesZipTestPassword);
    QVERIFY(reader);
    QCOMPARE(reader->count(), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
      QCOMPARE(reader->entry(i).value().name, QString::fromUtf8(entries[i].name));
      QVERIFY(reader->entry(i).value().encrypted);
      QCOMPARE(reader->read(i, 1 << 20).value(), entries[i].data);
    }
  }

  void readerRefusesWrongPassword_data() {
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("kind");
    QTest::newRow("wrong") << QByteArray("3") << int(ZipFailure::wrongPassword);
    QTest::newRow("none") << QByteArray() << int(ZipFailure::noPassword);
  }
  void readerRefusesWrongPassword() {
    QFETCH(QByteArray, password);
    QFETCH(int, kind);
    // The helper gives -2 when the image does not open, so these rows expect opening to succeed
    // and the refusal to come from reading entry 0.
    QCOMPARE(aesZipTestReadFailure(aesZipTestImage(aesZipTestEntries(), kAesZipTestPassword), password), kind);
  }

  // Our AE-1 entries: ciphertext and code are covered by the
  // authentication code, the plain data by the CRC as well.
  void readerDetectsTampering_data() {
    QTest::addColumn<int>("what");
    QTest::addColumn<int>("kind");
    QTest::newRow("ciphertext") << 0 << int(ZipFailure::authenticationDiffers);
    QTest::newRow("authentication code") << 1 << int(ZipFailure::authenticationDiffers);
    QTest::newRow("CRC in both headers") << 2 << int(ZipFailure::crcDiffers);
  }
  void readerDetectsTampering() {
    QFETCH(int, what);
    QFETCH(int, kind);
    QByteArray img = aesZipTestImage({{"\\a.txt", QByteArray(300, 'q')}}, kAesZipTestPassword);
    // The entry's data starts at 30 + 6 + 11 = 47, after the fixed header, the name "\a.txt" and
    // the AES extra field.
    const qsizetype data = 30 + 6 + 11;
    const qsizetype central = img.indexOf(QByteArray("PK\x01\x02", 4));
    switch (what) {
      // Skips the 16-byte salt and the 2-byte verifier and changes the third ciphertext byte. A
      // change to the salt or verifier could be reported as a wrong password instead.
      case 0: img[data + 18 + 2] = char(img[data + 18 + 2] ^ 0x40); break;
      // The only entry ends where the central directory begins, so the byte before it is the last
      // of the authentication code.
      case 1: img[central - 1] = char(img[central - 1] ^ 0x01); break;
      case 2:
        // The CRC is at offset 14 of the local header and 16 of the central one. Both get the same
        // change, so the headers still agree and only the content contradicts them.
        img[14] = char(img[14] ^ 0x01);
        img[central + 16] = char(img[central + 16] ^ 0x01);
        break;
    }
    QCOMPARE(aesZipTestReadFailure(img, kAesZipTestPassword), kind);
  }

  void readerEnforcesDeclaredSize_data() {
    QTest::addColumn<quint32>("declared");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<int>("kind");
    // Just below 0xFFFFFFFF, which would mark a ZIP64 size kept elsewhere. The other two rows stay
    // under the cap and differ from the real 4000 bytes, 10 below and 5000 above.
    QTest::newRow("declared above cap") << quint32(0xFFFFFFF0u) << qint64(1 << 20) << int(ZipFailure::overCap);
    QTest::newRow("content longer than declared")
        << quint32(10) << qint64(1 << 20) << int(ZipFailure::longerThanDeclared);
    QTest::newRow("content shorter than declared") << quint32(5000) << qint64(1 << 20) << int(ZipFailure::sizeDiffers);
  }
  void readerEnforcesDeclaredSize() {
    QFETCH(quint32, declared);
    QFETCH(qint64, cap);
    QFETCH(int, kind);
    QByteArray img = aesZipTestImage({{"\\a.bin", QByteArray(4000, 'z')}}, kAesZipTestPassword);
    QVERIFY(ztest::patchZipDeclaredSize(img, "\\a.bin", declared));
    const auto reader = ZipReader::open(img, kAesZipTestPassword);
    QVERIFY(reader);
    // Shows that the patch reached the size the reader goes by. Opening accepts the false size;
    // reading has to refuse it.
    QCOMPARE(reader->entry(0).value().size, quint64(declared));
    const auto read = reader->read(0, cap);
    QVERIFY(!read);
    QCOMPARE(int(read.kind()), kind);
  }

  void readerReadsLibzipAe2() {
    const QString zip = dir.filePath("libzip.zip");
    QList<QPair<QByteArray, QByteArray>> entries{
        {"jsonModels.txt", "{}"}, {"tpl/", {}}, {"tpl/preview.png", aesZipTestRandom(9000, 2)}};
    QVERIFY(ztest::writeLibzipAesArchive(zip, entries, kAesZipTestPassword));
    // libzip's form differs from ours: AE-2 (vendor version 2).
    QFile f(zip);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray img = f.readAll();
    // The same extra field as in our entries except for vendor version 2. This proves that the
    // archive really has the AE-2 form before the reader is tried on it.
    QVERIFY(img.contains(QByteArray("\x01\x99\x07\x00\x02\x00\x41\x45\x03\x08\x00", 11)));
    const auto reader = ZipReader::open(img, kAesZipTestPassword);
    QVERIFY(reader);
    // The directory "tpl/" counts as an entry of its own, so the preview is at index 2.
    QCOMPARE(reader->count(), 3);
    QCOMPARE(reader->entry(1).value().name, QString("tpl/"));
    QCOMPARE(reader->read(0, 1 << 20).value(), QByteArray("{}"));
    QCOMPARE(reader->read(2, 1 << 20).value(), entries[2].second);
  }

  void readerReadsSevenZip() {
    const QString src = dir.filePath("src7");
    QVERIFY(QDir().mkpath(src + "/sub"));
    QVERIFY(aesZipTestWrite(src + "/a.txt", "alpha"));
    const QByteArray big = aesZipTestRandom(50000, 3);  // 7z stores it
    QVERIFY(aesZipTestWrite(src + "/sub/b.bin", big));
    const QByteArray text = QByteArray(6000, 'x') + "end";  // 7z deflates it
    QVERIFY(aesZipTestWrite(src + "/sub/c.txt", text));
    const QString zip = dir.filePath("seven.zip");
    // The "a" command adds to an archive that is already there, so an old file would mix its
    // entries into this one.
    QFile::remove(zip);
    const auto r = ztest::runTool(
        "7z", {"a", "-tzip", "-p" + QString::fromLatin1(kAesZipTestPassword), "-mem=AES256", zip, "a.txt", "sub"}, src);
    QVERIFY2(r.ok(), r.out.constData());
    QFile f(zip);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const auto reader = ZipReader::open(f.readAll(), kAesZipTestPassword);
    QVERIFY(reader);
    // Collected by name, so the test does not depend on the order in which 7z stores entries or on
    // whether it adds one for the folder "sub".
    QMap<QString, QByteArray> got;
    for (qint64 i = 0; i < reader->count(); ++i) {
      const QString name = reader->entry(i).value().name;
      if (!name.endsWith('/')) got[name] = reader->read(i, 1 << 20).value();
    }
    QCOMPARE(got.value("a.txt"), QByteArray("alpha"));
    QCOMPARE(got.value("sub/b.bin"), big);
    QCOMPARE(got.value("sub/c.txt"), text);
    QCOMPARE(got.size(), 3);
  }

  // AE-2 entries (no CRC) are checked by their password verifier and
  // authentication code alone.
  void readerAe2Failures_data() {
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("flipFromEnd");  // byte to flip, counted from the entry's end; 0 = none
    QTest::addColumn<int>("kind");
    QTest::newRow("wrong password") << QByteArray("8") << 0 << int(ZipFailure::wrongPassword);
    QTest::newRow("no password") << QByteArray() << 0 << int(ZipFailure::noPassword);
    // The authentication code is the entry's last 10 bytes, so 20 from the end falls into the
    // ciphertext of the 3000 random bytes and 3 from the end into the code.
    QTest::newRow("ciphertext changed") << kAesZipTestPassword << 20 << int(ZipFailure::authenticationDiffers);
    QTest::newRow("code changed") << kAesZipTestPassword << 3 << int(ZipFailure::authenticationDiffers);
  }
  void readerAe2Failures() {
    QFETCH(QByteArray, password);
    QFETCH(int, flipFromEnd);
    QFETCH(int, kind);
    const QString zip = dir.filePath("ae2.zip");
    QVERIFY(ztest::writeLibzipAesArchive(zip, {{"a.bin", aesZipTestRandom(3000, 4)}}, kAesZipTestPassword));
    QFile f(zip);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray img = f.readAll();
    const qsizetype end = img.indexOf(QByteArray("PK\x01\x02", 4));
    // Zero must skip the flip: at end itself lies the first byte of the central directory, not of
    // the entry.
    if (flipFromEnd) img[end - flipFromEnd] = char(img[end - flipFromEnd] ^ 0x01);
    QCOMPARE(aesZipTestReadFailure(img, password), kind);
  }

  void readerRefusesNonZip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("no bytes") << QByteArray() << int(ZipFailure::noData) << "not a ZIP file: no data";
    QTest::newRow("text") << QByteArray("this is no zip file at all, just some text") << int(ZipFailure::refused)
                          << "cannot open ZIP file: Not a zip archive";
    // Only the first 4 bytes of the 22-byte end record, so the signature alone must not pass for
    // an empty archive.
    QTest::newRow("bare signature") << QByteArray("PK\x05\x06", 4) << int(ZipFailure::refused)
                                    << "cannot open ZIP file: Not a zip archive";
  }
  void readerRefusesNonZip() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(QString, text);
    const auto reader = ZipReader::open(bytes, kAesZipTestPassword);
    QVERIFY(!reader);
    QCOMPARE(int(reader.kind()), kind);
    QCOMPARE(failureText(reader.failure()), text);
  }

  // Seeded mutations of valid archives (ours, libzip's): every outcome is
  // either content or a failure, never a crash or a sanitizer report.
  void readerSurvivesMutations() {
    QList<QByteArray> seeds;
    seeds << aesZipTestImage(aesZipTestEntries().mid(0, 3), kAesZipTestPassword);
    const QString zip = dir.filePath("seed.zip");
    QVERIFY(ztest::writeLibzipAesArchive(zip, {{"a.txt", "alpha alpha alpha"}, {"d/", {}}, {"d/b", "beta"}},
                                         kAesZipTestPassword));
    QFile f(zip);
    QVERIFY(f.open(QIODevice::ReadOnly));
    seeds << f.readAll();
    const QString src = dir.filePath("fuzz7");
    QVERIFY(QDir().mkpath(src));
    QVERIFY(aesZipTestWrite(src + "/a.txt", QByteArray(300, 'a')));
    QVERIFY(aesZipTestWrite(src + "/b.bin", aesZipTestRandom(200, 5)));
    const QString seven = dir.filePath("fuzz7.zip");
    QVERIFY(ztest::runTool(
                "7z",
                {"a", "-tzip", "-p" + QString::fromLatin1(kAesZipTestPassword), "-mem=AES256", seven, "a.txt", "b.bin"},
                src)
                .ok());
    QFile f7(seven);
    QVERIFY(f7.open(QIODevice::ReadOnly));
    seeds << f7.readAll();

    // The fixed seed repeats the random draws, but the archives are built anew with fresh salts,
    // so the damaged images are not the same bytes in each run.
    QRandomGenerator rng(20240506);
    // A fixed number of images, not a time budget: a loaded machine must not
    // turn the run into a failure. ZANTRO_MUTATION_RUNS runs more by hand.
    const int total = qEnvironmentVariableIntValue("ZANTRO_MUTATION_RUNS") > 0
                          ? qEnvironmentVariableIntValue("ZANTRO_MUTATION_RUNS")
                          : 300;
    int runs = 0, opened = 0, readOk = 0;
    while (runs < total) {
      QByteArray img = seeds[int(rng.bounded(seeds.size()))];
      const int edits = 1 + int(rng.bounded(4));
      // A cut at 0 leaves no bytes, and the next edit would then have no position to draw, so the
      // loop stops there. The empty image is still given to the reader.
      for (int k = 0; k < edits && !img.isEmpty(); ++k) {
        const qsizetype at = qsizetype(rng.bounded(quint32(img.size())));
        switch (rng.bounded(5)) {
          case 0: img[at] = char(img[at] ^ (1 << rng.bounded(8))); break;
          case 1: img[at] = char(rng.bounded(256)); break;
          case 2: img.truncate(at); break;
          case 3: img.insert(at, char(rng.bounded(256))); break;
          case 4:
            // Two bytes of 0xff put a 16-bit length or count at its maximum when they hit one. The
            // second is left out at the image's end.
            img[at] = char(0xff);
            if (at + 1 < img.size()) img[at + 1] = char(0xff);
            break;
        }
      }
      ++runs;
      const auto reader = ZipReader::open(img, kAesZipTestPassword);
      if (!reader) continue;
      ++opened;
      // A damaged archive may claim a great many entries; the limit keeps the work for one image
      // bounded.
      const qint64 n = std::min<qint64>(reader->count(), 100);
      for (qint64 i = 0; i < n; ++i)
        if (reader->entry(i) && reader->read(i, 1 << 20)) ++readOk;
    }
    qInfo("mutations: %d runs, %d opened, %d entries read", runs, opened, readOk);
    // If no image opened, the loop would have tested only the refusal in open() and never a read.
    // The number of entries read is logged but not checked.
    QVERIFY(opened > 0);
  }
};

ZANTRO_TEST(AesZipTest)
#include "test_aes_zip.moc"
