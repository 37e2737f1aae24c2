// The JSON reader and the accessors the screens use, on any bytes: no crash,
// no undefined behaviour, and what it writes it reads back the same.
#include "fuzz/FuzzInput.h"
#include "platform/foundation/Json.h"

using lumo::JsonValue;

namespace {

void visit(const JsonValue& v, int depth) {
  // Every coercion on every value.
  (void)v.toInteger();
  (void)v.toInt();
  (void)v.toBool();
  (void)v.toDouble();
  (void)v.toText();
  (void)v.lexical();
  (void)v.size();
  (void)v.keys();
  (void)v["result"].toInteger();
  (void)v.at(0).toText();
  (void)v.at(-1);
  (void)v.at(v.size());
  (void)lumo::integerOfText(v.toText());
  (void)lumo::boolOfText(v.toText());
  if (depth > 64) return;
  if (v.isArray())
    for (const JsonValue& e : v.elements()) visit(e, depth + 1);
  if (v.isObject())
    for (const auto& [key, member] : v.members()) {
      (void)v[key];
      visit(member, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input = fuzz::bytes(data, size);
  const auto doc = JsonValue::parse(input);
  if (!doc) return 0;
  visit(*doc, 0);
  // Written out, it reads back as the same document.
  const QByteArray written = doc->serialize();
  const auto again = JsonValue::parse(written);
  if (!again || again->serialize() != written) __builtin_trap();
  return 0;
}
