/*
 * Parses a catalog's bytes into a key-to-message map and renders the messages. Each accepted line
 * is split at its first tab and unescaped, then stored as fixed text or, for the few keys that
 * take values, as a formatter cut into literal and value pieces. Rendering walks those pieces and
 * never rescans inserted values. The page-range message is not read from data: every parsed
 * catalog receives the same shared formatter.
 */
#include "app/l10n/message_catalog.h"

#include <QRegularExpression>
#include <algorithm>

namespace l10n {

// Leaving pieces_ null is what marks a fixed text, so braces in it are never interpreted.
Message Message::fixed(const QString& text) {
  Message m;
  m.text_ = text;
  return m;
}

Message Message::formatter(QList<Piece> pieces) {
  Message m;
  int arity = 0;
  // Arity is the highest index plus one, not a count of placeholders: a template with only {1} and
  // {3} has arity 3. Literal pieces carry -1 and add nothing. This must run before the pieces are
  // moved away below.
  for (const Piece& p : pieces) arity = std::max(arity, p.arg + 1);
  m.arity_ = arity;
  m.pieces_ = std::make_shared<const QList<Piece>>(std::move(pieces));
  return m;
}

Message Message::fromTemplate(const QString& templ) {
  QList<Piece> pieces;
  QString literal;
  for (qsizetype i = 0; i < templ.size(); ++i) {
    const QChar c = templ[i];
    // Exactly one digit from 1 to 9 between braces counts, so "{0}" and "{10}" stay literal. "{1}
    // of {2}" becomes value 0, " of ", value 1.
    if (c == u'{' && i + 2 < templ.size() && templ[i + 2] == u'}' && templ[i + 1] >= u'1' && templ[i + 1] <= u'9') {
      if (!literal.isEmpty()) pieces.append({literal, -1});
      literal.clear();
      pieces.append({QString(), templ[i + 1].unicode() - u'1'});
      // Together with the loop's own step this passes over all three characters of the
      // placeholder.
      i += 2;
    } else {
      literal.append(c);
    }
  }
  if (!literal.isEmpty()) pieces.append({literal, -1});
  return formatter(std::move(pieces));
}

QString Message::templateText() const {
  if (!pieces_) return text_;
  QString out;
  // Turns the 0-based index back into the 1-based mark, so value 0 prints as "{1}".
  for (const Piece& p : *pieces_) out += p.arg < 0 ? p.text : QStringLiteral("{%1}").arg(p.arg + 1);
  return out;
}

QString Message::apply(const QStringList& values) const {
  if (!pieces_) return text_;
  QString out;
  for (const Piece& p : *pieces_) {
    if (p.arg < 0)
      out += p.text;
    else if (p.arg < values.size())
      out += values[p.arg];
  }
  return out;
}

bool isParameterisedKey(const QString& key) {
  return key == QLatin1String(kPrintedKey) || key == QLatin1String(kAddTemplateLimitKey) ||
         key == QLatin1String(kPrintHistoryPageKey) || key == QLatin1String(kVersionDifferenceKey);
}

MessageLookup::MessageLookup(QString localeName, QHash<QString, Message> messages)
    : localeName_(std::move(localeName)), messages_(std::move(messages)) {}

// The pointer refers into this catalog's map and must not outlive the catalog.
const Message* MessageLookup::find(const QString& key) const {
  auto it = messages_.constFind(key);
  return it == messages_.constEnd() ? nullptr : &it.value();
}

QStringList MessageLookup::keys() const {
  // QHash iterates in no defined order, so the keys are sorted to give a stable result.
  QStringList k = messages_.keys();
  std::sort(k.begin(), k.end());
  return k;
}

const Message& MessageLookup::m5() {
  // Copies of this message share its pieces, which is how sharesFormatterWith() recognises it
  // across catalogs.
  static const Message shared = Message::formatter({{QString(), 0},
                                                    {QStringLiteral(" - "), -1},
                                                    {QString(), 1},
                                                    {QStringLiteral("("), -1},
                                                    {QString(), 2},
                                                    {QStringLiteral(")"), -1}});
  return shared;
}

// `out` is written only on success; after a malformed escape it keeps its earlier content.
bool unescapeCatalogText(const QString& raw, QString* out) {
  QString s;
  s.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const QChar c = raw[i];
    if (c != u'\\') {
      s.append(c);
      continue;
    }
    if (++i >= raw.size()) return false;
    const QChar e = raw[i];
    if (e == u't') {
      s.append(u'\t');
    } else if (e == u'n') {
      s.append(u'\n');
    } else if (e == u'\\') {
      s.append(u'\\');
    } else if (e == u'u' && i + 1 < raw.size() && raw[i + 1] == u'{') {
      const qsizetype close = raw.indexOf(u'}', i + 2);
      if (close < 0 || close - (i + 2) < 1 || close - (i + 2) > 6) return false;
      bool ok = false;
      const uint code = raw.mid(i + 2, close - (i + 2)).toUInt(&ok, 16);
      // Surrogate halves and values above 0x10FFFF are not characters, so they make the escape
      // malformed.
      if (!ok || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
      const char32_t cp = code;
      s.append(QString::fromUcs4(&cp, 1));
      // Stops on the closing brace; the loop's increment then moves past it.
      i = close;
    } else {
      return false;
    }
  }
  *out = s;
  return true;
}

// Always returns a catalog, even for empty data. Some issues reject the line, while others are
// only reported and the line is kept.
std::unique_ptr<MessageLookup> MessageLookup::fromData(const QString& localeName, const QByteArray& data,
                                                       QList<CatalogIssue>* issues) {
  static const QRegularExpression keyPattern(QStringLiteral("^[A-Za-z0-9_]+$"));
  auto report = [issues](int line, const QString& text) {
    if (issues) issues->append({line, text});
  };
  QHash<QString, Message> messages;
  const QString text = QString::fromUtf8(data);
  const QStringList lines = text.split(u'\n');
  QString previousKey;
  for (qsizetype n = 0; n < lines.size(); ++n) {
    const int lineNo = int(n + 1);
    QString line = lines[n];
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype tab = line.indexOf(u'\t');
    // Covers both a missing tab (-1) and an empty key (0).
    if (tab <= 0) {
      report(lineNo, QStringLiteral("no key and tab"));
      continue;
    }
    const QString key = line.left(tab);
    QString value;
    if (!keyPattern.match(key).hasMatch()) {
      report(lineNo, QStringLiteral("bad key \"%1\"").arg(key));
      continue;
    }
    // Only reported: the extra tab stays in the text, since the line is split at its first tab.
    if (line.indexOf(u'\t', tab + 1) >= 0) report(lineNo, QStringLiteral("raw tab in %1").arg(key));
    if (!unescapeCatalogText(line.mid(tab + 1), &value)) {
      report(lineNo, QStringLiteral("bad escape in %1").arg(key));
      continue;
    }
    if (key == QLatin1String(kPrintHistoryPageKey)) {
      report(lineNo, QStringLiteral("printHistoryPage is shared and not listed"));
      continue;
    }
    // The first occurrence wins; later ones are reported and dropped.
    if (messages.contains(key)) {
      report(lineNo, QStringLiteral("duplicate key %1").arg(key));
      continue;
    }
    // An out-of-order key is still stored and becomes the new reference, so the order c, a, b
    // reports only a.
    if (!previousKey.isEmpty() && key < previousKey) report(lineNo, QStringLiteral("%1 is out of key order").arg(key));
    previousKey = key;
    // Placeholders are parsed for parameterised keys alone; in any other message "{1}" is shown as
    // written.
    messages.insert(key, isParameterisedKey(key) ? Message::fromTemplate(value) : Message::fixed(value));
  }
  messages.insert(QLatin1String(kPrintHistoryPageKey), m5());
  return std::make_unique<MessageLookup>(localeName, std::move(messages));
}

}  // namespace l10n
