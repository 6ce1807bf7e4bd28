// Seeded random mutations of stored texts fed to every reader: each must
// either read the text or fail with its reader error, never crash or throw
// anything else; what reads must write and read again to the same text.
#include "model_test_util.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QTest>
#include <random>

namespace {

// A fixed seed repeats the same sequence of mutants on every run, so a reported fault can be
// reproduced. The elapsed time may still change how far along the sequence a run gets.
constexpr quint64 kReaderFuzzSeed = 0x5eed2024;
constexpr int kReaderFuzzMaxMutants = 40000;
constexpr qint64 kReaderFuzzBudgetMs = 3000;

// Tallies for one test. Reads and refusals are both acceptable outcomes; any entry in faults fails
// the test.
struct ReaderFuzzStats {
  int read = 0;
  int refused = 0;
  QStringList faults;
};

// Maps a name to a function that reads a text and writes it again. Two readers for element lists
// join the ones from the test utilities, and seeds refer to them by these names.
std::map<QString, modeltest::Rewriter> readerFuzzReaders() {
  auto readers = modeltest::rewriters();
  readers["ribbonData"] = modeltest::reencodeRibbonData;
  // Opening never throws for a bad element, only for a bad array.
  readers["opening"] = [](const QString& t) {
    QList<EditRibbonBaseModel> kept;
    // Each decoded element is written from its model back into its wrapper, so the resulting text
    // reflects what the model understood and not the original data string.
    for (const DecodedRibbon& e : ribbonTransformTool().decodeRibbonElements(t))
      kept.push_back(e.wrapper.copyWith({.data = ribbonModelToJson(e.model)}));
    return ribbonDataText(kept);
  };
  return readers;
}

// A seed text and the readers it is meant for.
struct ReaderFuzzSeed {
  QStringList readers;
  QString text;
};

QList<ReaderFuzzSeed> readerFuzzCorpus() {
  QList<ReaderFuzzSeed> corpus;
  // Every basic reader gets its own minimal text, so a reader added to rewriters() is covered
  // without a change here.
  for (const auto& [kind, rewrite] : modeltest::rewriters()) {
    Q_UNUSED(rewrite);
    corpus.push_back({{kind}, modeltest::baseText(kind)});
  }
  const QStringList ribbonReaders = {"ribbonData", "opening"};
  corpus.push_back({ribbonReaders, modeltest::fixtureText("every_kind_ribbon_data.txt")});
  TemplateModel t = makeTemplateModel("T");
  // The quote in a"b has to be escaped, and again each time the element's JSON is stored as a
  // string inside other JSON. Edits to this text therefore hit nested escapes.
  t.ribbonData = getRibbonData({makeBaseTextModel("a\"b"), makeBaseBarcodeModel(), makeBaseQrModel()});
  corpus.push_back({{"template"}, templateModelToJson(t)});
  // The list is used once inside the template above and once alone, since different readers take
  // each form.
  corpus.push_back({ribbonReaders, t.ribbonData});
  return corpus;
}

// Picks a value likely to upset a typed reader: wrong kinds, empty containers, nested lists and
// numbers at the edge of their range. Cases 0 to 10 are named and default takes the remaining 11.
rec::Json readerFuzzRandomValue(std::mt19937_64& rng) {
  switch (rng() % 12) {
    case 0: return nullptr;
    case 1: return bool(rng() % 2);
    // Gives integers from -1000 to 999, so negatives are about as frequent as positives.
    case 2: return std::int64_t(rng() % 2000) - 1000;
    // Dividing by 7 mostly gives fractions that have no short decimal form, which tests whether
    // written reals read back to the same text.
    case 3: return double(std::int64_t(rng() % 20000) - 10000) / 7;
    // Valid as a double but far beyond any 64-bit integer, as the next case is beyond a signed
    // one. Integer fields must cope with both.
    case 4: return 1e300;
    case 5: return std::numeric_limits<std::uint64_t>::max();
    case 6: return "12";
    case 7: return "";
    case 8: return rec::Json::array({1, "a"});
    case 9: return rec::Json::array({rec::Json::array({1.5, 2})});
    case 10: return rec::Json::object({{"content", 1}});
    default: return rec::Json::object();
  }
}

// Replaces one value somewhere in the tree (nested objects included).
void readerFuzzReplaceValue(rec::Json& json, std::mt19937_64& rng) {
  // Walks down at most four levels, picking a random child each time. After each step there is a
  // one in three chance of stopping early, so whole branches are replaced as well as leaves.
  rec::Json* node = &json;
  for (int depth = 0; depth < 4; ++depth) {
    // Stops at a plain value or an empty container. The empty check also protects the remainder by
    // size() below from dividing by zero.
    if (!(node->is_object() || node->is_array()) || node->empty()) break;
    auto it = node->begin();
    std::advance(it, static_cast<long>(rng() % node->size()));
    node = &*it;
    if (rng() % 3 == 0) break;
  }
  *node = readerFuzzRandomValue(rng);
}

// Applies one to three edits, each to the result of the one before. Most work on raw bytes and
// ignore the JSON structure; two of the seven choices try to change a value and keep the text well
// formed.
QString readerFuzzMutate(const QString& seed, std::mt19937_64& rng) {
  static const char* const tokens[] = {"{",    "}",  "[",     "]",   "\"",    ",",  ":",     "null",
                                       "true", "-",  "1e999", "0.5", "\"x\"", "\\", "\\u00", "\\ud800",
                                       "0x1",  "1.", "[[[",   "}}",  "\"\"",  " ",  "\n",    "NaN"};
  QByteArray bytes = seed.toUtf8();
  const int edits = 1 + int(rng() % 3);
  for (int e = 0; e < edits; ++e) {
    const qsizetype n = bytes.size();
    // An earlier edit may have emptied the text, and a remainder by zero must be avoided; position
    // 0 then still allows an insertion.
    const qsizetype at = n ? qsizetype(rng() % quint64(n)) : 0;
    switch (rng() % 7) {
      case 0: bytes.truncate(at); break;
      case 1: bytes.remove(at, 1 + qsizetype(rng() % 8)); break;
      case 2: bytes.insert(at, tokens[rng() % std::size(tokens)]); break;
      case 3:
        // Any byte may be written, including ones that break a UTF-8 sequence. The final fromUtf8
        // turns those into replacement characters.
        if (n) bytes[at] = char(rng() % 256);
        break;
      // Repeats up to 16 bytes in place, which can produce doubled keys, brackets or digits.
      case 4: bytes.insert(at, bytes.mid(at, 1 + qsizetype(rng() % 16))); break;
      default: {
        try {
          rec::Json json = rec::Json::parse(bytes.toStdString());
          readerFuzzReplaceValue(json, rng);
          bytes = QByteArray::fromStdString(json.dump());
        } catch (const std::exception&) {
          // The text no longer parses, often because of an earlier edit, so a random byte is
          // inserted and the edit is not wasted.
          bytes.insert(at, char(rng() % 256));
        }
      }
    }
  }
  return QString::fromUtf8(bytes);
}

// Runs one text through each named reader and records the outcome. One reader's failure does not
// keep the others from being tried.
void readerFuzzFeed(const QString& input, const std::map<QString, modeltest::Rewriter>& readers,
                    const QStringList& names, ReaderFuzzStats& stats) {
  for (const QString& kind : names) {
    try {
      // The lookup is inside the try block, so a misspelled reader name is recorded as a fault and
      // does not end the run.
      const auto& rewrite = readers.at(kind);
      const QString once = rewrite(input);
      const QString twice = rewrite(once);
      // The first output is compared with the second and not with the input, because reading may
      // normalise: 2.0 can become 2 and missing keys gain defaults. After one pass the text must
      // stay the same.
      if (once != twice) stats.faults << kind + " unstable: " + input.left(200);
      ++stats.read;
    } catch (const rec::ReadError&) {
      ++stats.refused;
    } catch (const std::exception& e) {
      stats.faults << kind + " threw " + QString::fromUtf8(e.what()) + " on " + input.left(200);
    }
  }
}

}  // namespace

class ReaderFuzzTest : public QObject {
  Q_OBJECT

 private slots:
  void everyTruncation() {
    const auto readers = readerFuzzReaders();
    ReaderFuzzStats stats;
    // Every cut of the short texts, about a hundred evenly spread cuts of the long ones.
    for (const ReaderFuzzSeed& seed : readerFuzzCorpus()) {
      // A text of 80 characters gets step 1 and so every cut, while one of 5000 gets step 50. The
      // lower bound of 1 keeps the loop from standing still when the division gives 0.
      const qsizetype step = std::max<qsizetype>(1, seed.text.size() / 100);
      modeltest::StdioRedirect quiet(modeltest::StdioRedirect::kDiscardBoth);
      for (qsizetype len = 0; len <= seed.text.size(); len += step)
        readerFuzzFeed(seed.text.left(len), readers, seed.readers, stats);
    }
    // Shows at most five faults, since one defect can repeat over many cuts.
    QVERIFY2(stats.faults.isEmpty(), qPrintable(stats.faults.mid(0, 5).join('\n')));
    QVERIFY(stats.read > 0);
  }

  void randomMutations() {
    const auto readers = readerFuzzReaders();
    const QList<ReaderFuzzSeed> corpus = readerFuzzCorpus();
    QStringList names;
    for (const auto& [name, rewrite] : readers) {
      Q_UNUSED(rewrite);
      names << name;
    }
    std::mt19937_64 rng(kReaderFuzzSeed);
    ReaderFuzzStats stats;
    QElapsedTimer clock;
    clock.start();
    int mutants = 0;
    modeltest::StdioRedirect quiet(modeltest::StdioRedirect::kDiscardBoth);  // traces and notices
    // Ends at the mutant limit or the time budget, whichever comes first, so a slow machine tries
    // fewer mutants and does not run longer.
    while (mutants < kReaderFuzzMaxMutants && clock.elapsed() < kReaderFuzzBudgetMs) {
      // the seed's own readers and one other, chosen at random
      const ReaderFuzzSeed& seed = corpus[qsizetype(rng() % quint64(corpus.size()))];
      // The extra reader usually receives a text of a foreign kind, which it has to refuse or read
      // without any other failure. It may also repeat one of the seed's own.
      const QStringList chosen = seed.readers + QStringList{names[qsizetype(rng() % quint64(names.size()))]};
      readerFuzzFeed(readerFuzzMutate(seed.text, rng), readers, chosen, stats);
      ++mutants;
    }
    // Output has to be back before the summary and the checks, or their messages would be
    // discarded too.
    quiet.restore();
    qInfo("%d mutants: %d reads, %d refusals", mutants, stats.read, stats.refused);
    QVERIFY2(stats.faults.isEmpty(), qPrintable(stats.faults.mid(0, 5).join('\n')));
    // Both counts must be above zero: a run in which everything was refused, or everything was
    // read, would mean the mutations test only one side.
    QVERIFY(stats.read > 0);
    QVERIFY(stats.refused > 0);
  }

  void randomBytes() {
    const auto readers = readerFuzzReaders();
    QStringList names;
    for (const auto& [name, rewrite] : readers) {
      Q_UNUSED(rewrite);
      names << name;
    }
    // A different seed keeps this sequence apart from the one in randomMutations.
    std::mt19937_64 rng(kReaderFuzzSeed + 1);
    ReaderFuzzStats stats;
    modeltest::StdioRedirect quiet(modeltest::StdioRedirect::kDiscardBoth);
    for (int i = 0; i < 2000; ++i) {
      // Lengths run from 0 to 47, so the empty text is among the inputs.
      QByteArray bytes(qsizetype(rng() % 48), '\0');
      for (auto& b : bytes) b = char(rng() % 256);
      // Every reader gets every input here, as random bytes belong to no kind. Only faults are
      // checked afterwards, because nothing guarantees that any of these texts can be read.
      readerFuzzFeed(QString::fromUtf8(bytes), readers, names, stats);
    }
    quiet.restore();
    QVERIFY2(stats.faults.isEmpty(), qPrintable(stats.faults.mid(0, 5).join('\n')));
  }
};

ZANTRO_TEST(ReaderFuzzTest)
#include "test_reader_fuzz.moc"
