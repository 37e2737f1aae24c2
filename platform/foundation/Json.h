#pragma once
// JSON values as the screens read them: top-level fragments allowed, "missing"
// and "null" kept apart, numbers keep their lexical text, and the coercions of
// the phone platform (integer of a text, boolean of a text, text of a number).
#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lumo {

class JsonValue {
 public:
  enum class Kind { Missing, Null, Bool, Number, String, Array, Object };
  using Members = std::vector<std::pair<QString, JsonValue>>;
  using Elements = std::vector<JsonValue>;

  JsonValue() = default;  // missing
  static JsonValue null();
  static JsonValue boolean(bool b);
  static JsonValue number(const QString& lexical);
  static JsonValue number(qint64 n);
  static JsonValue string(const QString& s);
  static JsonValue array(Elements elements);
  static JsonValue object(Members members);

  // Parses a whole document; nothing when the text is not JSON.
  static std::optional<JsonValue> parse(const QByteArray& utf8);

  Kind kind() const { return m_kind; }
  bool isMissing() const { return m_kind == Kind::Missing; }
  bool isNull() const { return m_kind == Kind::Null; }
  // Present and not null.
  bool isPresent() const { return m_kind != Kind::Missing && m_kind != Kind::Null; }
  bool isBool() const { return m_kind == Kind::Bool; }
  bool isNumber() const { return m_kind == Kind::Number; }
  bool isString() const { return m_kind == Kind::String; }
  bool isArray() const { return m_kind == Kind::Array; }
  bool isObject() const { return m_kind == Kind::Object; }

  // Member of an object (the last one of that name); missing otherwise.
  const JsonValue& operator[](const QString& key) const;
  const JsonValue& operator[](const char* key) const { return (*this)[QString::fromUtf8(key)]; }
  // Element of an array; missing when out of range or not an array.
  const JsonValue& at(int index) const;
  int size() const;  // elements or members; 0 otherwise
  QStringList keys() const;
  const Elements& elements() const;
  const Members& members() const;

  // Coercions.
  qint64 toInteger() const;  // text: leading decimal number after spaces and sign, else 0
  int toInt() const { return static_cast<int>(toInteger()); }
  // toInteger() for what can be read as a number (missing, null, booleans,
  // texts, finite numbers); nothing for an array, an object or a number too
  // large for a double (1e999).
  std::optional<qint64> readableInteger() const;
  bool toBool() const;  // text: first significant character Y/y/T/t or 1-9
  double toDouble() const;
  // Text form: a text as is; an integral number its decimal digits, another
  // number its lexical text; a boolean "1"/"0"; missing, null, arrays and
  // objects the empty text (never "(null)").
  QString toText() const;
  // The number's text as it came (a money text goes back to the server as it came).
  QString lexical() const;

  QByteArray serialize() const;

 private:
  Kind m_kind = Kind::Missing;
  bool m_bool = false;
  QString m_text;  // string value or number lexical
  std::shared_ptr<const Elements> m_elements;
  std::shared_ptr<const Members> m_members;
  friend class JsonParser;
};

// Coercions of plain texts, as the platform's string class performs them.
qint64 integerOfText(const QString& text);
bool boolOfText(const QString& text);

}  // namespace lumo

// Screens hand answers on to the next screen in properties (QVariant).
Q_DECLARE_METATYPE(lumo::JsonValue)
