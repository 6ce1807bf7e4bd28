#pragma once
// One language's message catalog: a fixed map from message key to message,
// built once from the compiled-in data file of that language.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace l10n {

// A message is either a fixed text or a formatter that joins literal pieces
// and the caller's values. Values are inserted as they are; nothing in them is
// ever read as a placeholder.
class Message {
 public:
  struct Piece {
    QString text;  // literal when arg < 0
    int arg = -1;  // 0-based value index
    bool operator==(const Piece&) const = default;
  };

  static Message fixed(const QString& text);
  static Message formatter(QList<Piece> pieces);
  // "{1}".."{9}" mark values; any other brace is literal.
  static Message fromTemplate(const QString& templ);

  bool isFormatter() const { return pieces_ != nullptr; }
  // Number of values the message takes: 0 for a fixed text.
  int arity() const { return arity_; }
  // The fixed text, or the template form ("{1} - {2}({3})") of a formatter.
  QString templateText() const;
  // Fixed text: the text. Formatter: pieces and values joined; a missing value
  // counts as empty.
  QString apply(const QStringList& values = {}) const;
  // Two formatters are the same function when they share their pieces.
  bool sharesFormatterWith(const Message& other) const { return pieces_ && pieces_ == other.pieces_; }

 private:
  QString text_;
  std::shared_ptr<const QList<Piece>> pieces_;
  int arity_ = 0;
};

// The keys whose messages take values.
inline constexpr const char* kPrintedKey = "Printed";
inline constexpr const char* kAddTemplateLimitKey = "addTemplateLimit";
inline constexpr const char* kPrintHistoryPageKey = "printHistoryPage";
inline constexpr const char* kVersionDifferenceKey = "versionDeffrence";
bool isParameterisedKey(const QString& key);

// One problem found while reading a catalog data file, for the checks.
struct CatalogIssue {
  int line = 0;
  QString text;
};

class MessageLookup {
 public:
  MessageLookup(QString localeName, QHash<QString, Message> messages);

  const QString& localeName() const { return localeName_; }
  // The message of a key, compared letter for letter; nullptr when absent.
  const Message* find(const QString& key) const;
  // Keys in catalog order (ascending code units, so capitals before "_" and
  // "_" before small letters).
  QStringList keys() const;
  int size() const { return int(messages_.size()); }

  // The page-range formatter shared by every catalog: a + " - " + b + "(" + c + ")".
  static const Message& m5();

  // Builds a catalog from data-file bytes: "key<TAB>text" lines, "#" comments
  // and blank lines skipped. The shared page-range formatter is always added.
  // Malformed lines are skipped and reported to `issues` when given.
  static std::unique_ptr<MessageLookup> fromData(const QString& localeName, const QByteArray& data,
                                                 QList<CatalogIssue>* issues = nullptr);

 private:
  QString localeName_;
  QHash<QString, Message> messages_;
};

// "\t", "\n", "\\" and "\u{hex}" escapes of the data files; false on a
// malformed escape.
bool unescapeCatalogText(const QString& raw, QString* out);

}  // namespace l10n
