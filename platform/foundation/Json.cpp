/*
 * Parses UTF-8 JSON into immutable JsonValue trees, reads them leniently as integers, booleans,
 * doubles and text, and writes them back out. JsonValue::parse strips a byte-order mark and checks
 * the bytes are UTF-8. JsonParser then walks them by recursive descent, with one pointer moving
 * forward through the input. Numbers keep their source text and are converted only when read.
 * Arrays and objects hold their children through shared pointers to const vectors, so copies share
 * them.
 */
#include "platform/foundation/Json.h"

#include <QStringDecoder>
#include <cmath>

namespace lumo {

namespace {
// Function-local statics give every failed lookup a reference that stays valid for the whole run,
// so chained reads such as v["a"].at(0) on the wrong kinds still return a value.
const JsonValue& missingValue() {
  static const JsonValue m;
  return m;
}
const JsonValue::Elements& noElements() {
  static const JsonValue::Elements e;
  return e;
}
const JsonValue::Members& noMembers() {
  static const JsonValue::Members m;
  return m;
}
}  // namespace

class JsonParser {
 public:
  // Both pointers point into the caller's buffer, which must outlive the parser.
  explicit JsonParser(const QByteArray& in) : s(in.constData()), end(in.constData() + in.size()) {}

  std::optional<JsonValue> document() {
    skip();
    auto v = value(0);
    if (!v) return std::nullopt;
    skip();
    // Anything but whitespace after the first value fails, so "1 2" or "{}x" is not a document.
    if (s != end) return std::nullopt;
    return v;
  }

 private:
  const char* s;
  const char* end;

  // Only the four JSON whitespace characters are skipped; others, such as a form feed, are errors.
  void skip() {
    while (s < end && (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')) ++s;
  }
  bool literal(const char* word) {
    const size_t n = strlen(word);
    // The remaining length is checked first, so a truncated "tru" at the end fails instead of
    // reading past end.
    if (static_cast<size_t>(end - s) < n || strncmp(s, word, n) != 0) return false;
    s += n;
    return true;
  }

  std::optional<JsonValue> value(int depth) {
    // Nesting beyond 256 levels fails, which bounds the recursion through objectValue and
    // arrayValue.
    if (depth > 256 || s >= end) return std::nullopt;
    switch (*s) {
      case '{': return objectValue(depth);
      case '[': return arrayValue(depth);
      case '"': {
        auto str = stringValue();
        if (!str) return std::nullopt;
        return JsonValue::string(*str);
      }
      case 't':
        if (literal("true")) return JsonValue::boolean(true);
        return std::nullopt;
      case 'f':
        if (literal("false")) return JsonValue::boolean(false);
        return std::nullopt;
      case 'n':
        if (literal("null")) return JsonValue::null();
        return std::nullopt;
      // Anything else is tried as a number, which refuses every character that cannot start one.
      default: return numberValue();
    }
  }

  std::optional<JsonValue> numberValue() {
    const char* start = s;
    if (s < end && *s == '-') ++s;
    if (s >= end) return std::nullopt;
    // A leading zero takes no more digits: in "012" the number ends after the 0, and the '1' left
    // over fails the caller's next check.
    if (*s == '0') {
      ++s;
    } else if (*s >= '1' && *s <= '9') {
      while (s < end && isdigit(static_cast<unsigned char>(*s))) ++s;
    } else {
      return std::nullopt;
    }
    if (s < end && *s == '.') {
      ++s;
      // A point or exponent must be followed by at least one digit, so "1." and "1e" fail.
      if (s >= end || !isdigit(static_cast<unsigned char>(*s))) return std::nullopt;
      while (s < end && isdigit(static_cast<unsigned char>(*s))) ++s;
    }
    if (s < end && (*s == 'e' || *s == 'E')) {
      ++s;
      if (s < end && (*s == '+' || *s == '-')) ++s;
      if (s >= end || !isdigit(static_cast<unsigned char>(*s))) return std::nullopt;
      while (s < end && isdigit(static_cast<unsigned char>(*s))) ++s;
    }
    // Kept as written, so "1.50" and "1e2" keep their text for the readers below.
    return JsonValue::number(QString::fromLatin1(start, static_cast<int>(s - start)));
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::optional<QString> stringValue() {
    ++s;  // opening quote
    QByteArray raw;
    QString out;
    // Every character is kept: a U+FEFF at the start of a piece is text, not
    // a byte-order mark (the document's own mark went before parsing).
    auto flush = [&] {
      // Raw bytes are flushed before each escape and at the closing quote. Escapes are ASCII, so
      // each run holds whole UTF-8 sequences and stateless decoding loses nothing.
      if (!raw.isEmpty()) {
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        out += utf8.decode(raw);
        raw.clear();
      }
    };
    while (s < end) {
      const char c = *s++;
      if (c == '"') {
        flush();
        return out;
      }
      // Unescaped control bytes below 0x20, such as a raw newline, are not allowed inside strings.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        raw.append(c);
        continue;
      }
      if (s >= end) return std::nullopt;
      const char e = *s++;
      // The pending bytes go out first, so the escaped character lands after them in order.
      flush();
      switch (e) {
        case '"': out += QLatin1Char('"'); break;
        case '\\': out += QLatin1Char('\\'); break;
        case '/': out += QLatin1Char('/'); break;
        case 'b': out += QLatin1Char('\b'); break;
        case 'f': out += QLatin1Char('\f'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'u': {
          if (end - s < 4) return std::nullopt;
          int v = 0;
          for (int i = 0; i < 4; ++i) {
            const int h = hex(s[i]);
            if (h < 0) return std::nullopt;
            v = v * 16 + h;
          }
          s += 4;
          out += QChar(static_cast<char16_t>(v));
          break;
        }
        default: return std::nullopt;
      }
    }
    // The input ran out before the closing quote.
    return std::nullopt;
  }

  std::optional<JsonValue> arrayValue(int depth) {
    ++s;
    JsonValue::Elements elements;
    skip();
    // The empty array is handled before the loop because the loop requires a value, so "[]" parses
    // but "[1,]" fails.
    if (s < end && *s == ']') {
      ++s;
      return JsonValue::array(std::move(elements));
    }
    while (true) {
      skip();
      auto v = value(depth + 1);
      if (!v) return std::nullopt;
      elements.push_back(std::move(*v));
      skip();
      if (s >= end) return std::nullopt;
      if (*s == ',') {
        ++s;
        continue;
      }
      if (*s == ']') {
        ++s;
        return JsonValue::array(std::move(elements));
      }
      // Any other character after an element, as in "[1 2]", fails.
      return std::nullopt;
    }
  }

  std::optional<JsonValue> objectValue(int depth) {
    ++s;
    JsonValue::Members members;
    skip();
    if (s < end && *s == '}') {
      ++s;
      return JsonValue::object(std::move(members));
    }
    while (true) {
      skip();
      // Keys must be strings.
      if (s >= end || *s != '"') return std::nullopt;
      auto key = stringValue();
      if (!key) return std::nullopt;
      skip();
      if (s >= end || *s != ':') return std::nullopt;
      ++s;
      skip();
      auto v = value(depth + 1);
      if (!v) return std::nullopt;
      // Duplicate keys are all kept in order; operator[] below picks the last one.
      members.emplace_back(*key, std::move(*v));
      skip();
      if (s >= end) return std::nullopt;
      if (*s == ',') {
        ++s;
        continue;
      }
      if (*s == '}') {
        ++s;
        return JsonValue::object(std::move(members));
      }
      return std::nullopt;
    }
  }
};

JsonValue JsonValue::null() {
  JsonValue v;
  v.m_kind = Kind::Null;
  return v;
}
JsonValue JsonValue::boolean(bool b) {
  JsonValue v;
  v.m_kind = Kind::Bool;
  v.m_bool = b;
  return v;
}
JsonValue JsonValue::number(const QString& lexical) {
  JsonValue v;
  v.m_kind = Kind::Number;
  v.m_text = lexical;
  return v;
}
JsonValue JsonValue::number(qint64 n) { return number(QString::number(n)); }
JsonValue JsonValue::string(const QString& s) {
  JsonValue v;
  v.m_kind = Kind::String;
  v.m_text = s;
  return v;
}
JsonValue JsonValue::array(Elements elements) {
  JsonValue v;
  v.m_kind = Kind::Array;
  // A shared pointer to const, so copies of the value share the elements without copying them.
  v.m_elements = std::make_shared<const Elements>(std::move(elements));
  return v;
}
JsonValue JsonValue::object(Members members) {
  JsonValue v;
  v.m_kind = Kind::Object;
  v.m_members = std::make_shared<const Members>(std::move(members));
  return v;
}

std::optional<JsonValue> JsonValue::parse(const QByteArray& utf8) {
  QByteArray in = utf8;
  // A UTF-8 byte-order mark at the very start is dropped; one anywhere else stays.
  if (in.startsWith("\xEF\xBB\xBF")) in.remove(0, 3);
  // Bytes that are not UTF-8 are not JSON.
  QStringDecoder check(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = check.decode(in);
  // Invalid UTF-8 anywhere fails the whole parse, even inside a string.
  if (check.hasError()) return std::nullopt;
  return JsonParser(in).document();
}

const JsonValue& JsonValue::operator[](const QString& key) const {
  if (m_kind != Kind::Object) return missingValue();
  // Searched from the back, so in {"a":1,"a":2} the key "a" reads 2.
  for (auto it = m_members->rbegin(); it != m_members->rend(); ++it)
    if (it->first == key) return it->second;
  return missingValue();
}

const JsonValue& JsonValue::at(int index) const {
  // Negative, out-of-range or non-array access yields the shared default value.
  if (m_kind != Kind::Array || index < 0 || index >= static_cast<int>(m_elements->size())) return missingValue();
  return (*m_elements)[static_cast<size_t>(index)];
}

int JsonValue::size() const {
  if (m_kind == Kind::Array) return static_cast<int>(m_elements->size());
  if (m_kind == Kind::Object) return static_cast<int>(m_members->size());
  return 0;
}

QStringList JsonValue::keys() const {
  QStringList k;
  if (m_kind == Kind::Object)
    for (const auto& m : *m_members) k << m.first;
  return k;
}

const JsonValue::Elements& JsonValue::elements() const { return m_kind == Kind::Array ? *m_elements : noElements(); }
const JsonValue::Members& JsonValue::members() const { return m_kind == Kind::Object ? *m_members : noMembers(); }

// Reads the leading integer of the text: spaces, an optional sign, then digits, stopping at the
// first other character. So " 42px" gives 42, and "abc" or "-" gives 0.
qint64 integerOfText(const QString& text) {
  int i = 0;
  const int n = text.size();
  while (i < n && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  qint64 v = 0;
  bool any = false;
  while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
    any = true;
    // Once v reaches (max - 9) / 10, further digits no longer change it, so the value stays within
    // qint64.
    if (v < (std::numeric_limits<qint64>::max() - 9) / 10) v = v * 10 + (text[i].unicode() - '0');
    ++i;
  }
  if (!any) return 0;
  return negative ? -v : v;
}

// After spaces, a sign and leading zeros, the result is true when the next character is Y, y, T, t
// or a digit from 1 to 9. So "007" and "yes" are true, while "0.5", "-0" and "" are false.
bool boolOfText(const QString& text) {
  int i = 0;
  const int n = text.size();
  while (i < n && text[i].isSpace()) ++i;
  if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
  while (i < n && text[i] == QLatin1Char('0')) ++i;
  if (i >= n) return false;
  const QChar c = text[i];
  return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t') ||
         (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

qint64 JsonValue::toInteger() const {
  switch (m_kind) {
    case Kind::Bool: return m_bool ? 1 : 0;
    case Kind::String: return integerOfText(m_text);
    case Kind::Number: {
      bool ok = false;
      // Whole-number text converts exactly; anything else goes through double and is truncated
      // toward zero, so "1.9" gives 1 and "1e3" gives 1000.
      const qint64 v = m_text.toLongLong(&ok);
      if (ok) return v;
      const double d = m_text.toDouble(&ok);
      if (!ok || !std::isfinite(d)) return 0;
      // Values beyond about ±9.2e18 clamp to the qint64 limits instead of overflowing the cast.
      if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
      if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
      return static_cast<qint64>(d);
    }
    default: return 0;
  }
}

std::optional<qint64> JsonValue::readableInteger() const {
  // Null and Missing still give 0. Only containers, and numbers with no finite double value, give
  // nothing.
  if (m_kind == Kind::Array || m_kind == Kind::Object) return std::nullopt;
  if (m_kind == Kind::Number) {
    bool ok = false;
    const double d = m_text.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
  }
  return toInteger();
}

bool JsonValue::toBool() const {
  switch (m_kind) {
    case Kind::Bool: return m_bool;
    case Kind::String: return boolOfText(m_text);
    // Any nonzero number is true; "0.0" and "-0" are false.
    case Kind::Number: return m_text.toDouble() != 0.0;
    default: return false;
  }
}

double JsonValue::toDouble() const {
  switch (m_kind) {
    case Kind::Bool: return m_bool ? 1 : 0;
    case Kind::String:
    case Kind::Number: {
      bool ok = false;
      // String and number text is trimmed and must parse whole, so " 3.5 " gives 3.5 but "12abc"
      // gives 0.
      const double d = m_text.trimmed().toDouble(&ok);
      return ok ? d : 0.0;
    }
    default: return 0.0;
  }
}

QString JsonValue::toText() const {
  switch (m_kind) {
    case Kind::String: return m_text;
    // Booleans read as "1" and "0".
    case Kind::Bool: return m_bool ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::Number: {
      bool ok = false;
      m_text.toLongLong(&ok);
      if (ok) return m_text;
      const double d = m_text.toDouble(&ok);
      // Whole doubles below 1e15 in size print as integers: "1e3" gives "1000" and "2.0" gives
      // "2". "1.5" and larger values keep their text.
      if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
      return m_text;
    }
    default: return QString();
  }
}

// Unlike toText, numbers keep their exact source text here: "2.0" stays "2.0".
QString JsonValue::lexical() const { return m_kind == Kind::Number || m_kind == Kind::String ? m_text : toText(); }

namespace {
void escapeInto(QByteArray& out, const QString& s) {
  out += '"';
  for (const QChar c : s) {
    switch (c.unicode()) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c.unicode() < 0x20)
          out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
        else
          out += QString(c).toUtf8();
    }
  }
  out += '"';
}
}  // namespace

QByteArray JsonValue::serialize() const {
  QByteArray out;
  switch (m_kind) {
    case Kind::Missing:
    // Missing is written as null, so it can sit inside a written array or object.
    case Kind::Null: return "null";
    case Kind::Bool: return m_bool ? "true" : "false";
    // The stored number text goes out unchanged, whether it came from parsing or from
    // number(qint64).
    case Kind::Number: return m_text.toLatin1();
    case Kind::String: escapeInto(out, m_text); return out;
    case Kind::Array: {
      out += '[';
      bool first = true;
      for (const auto& e : *m_elements) {
        if (!first) out += ',';
        first = false;
        out += e.serialize();
      }
      out += ']';
      return out;
    }
    case Kind::Object: {
      out += '{';
      bool first = true;
      for (const auto& m : *m_members) {
        if (!first) out += ',';
        first = false;
        // Members are written in stored order, duplicates included.
        escapeInto(out, m.first);
        out += ':';
        out += m.second.serialize();
      }
      out += '}';
      return out;
    }
  }
  return out;
}

}  // namespace lumo
