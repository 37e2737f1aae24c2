// JSON reading with the platform's coercions, and exact money.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/foundation/Digest.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Money.h"
#include "platform/foundation/Settings.h"

using namespace lumo;

// A key holding null and an absent key stay apart: isNull is true only for the first, isMissing
// only for the second, and isPresent is false for both.
TEST(Json, MissingAndNullStayApart) {
  auto v = JsonValue::parse(R"({"a":null,"b":"x","n":{"m":1}})");
  ASSERT_TRUE(v);
  EXPECT_TRUE((*v)["a"].isNull());
  EXPECT_FALSE((*v)["a"].isMissing());
  EXPECT_TRUE((*v)["zz"].isMissing());
  EXPECT_FALSE((*v)["a"].isPresent());
  EXPECT_TRUE((*v)["n"]["m"].isPresent());
  EXPECT_TRUE((*v)["b"]["deeper"]["still"].isMissing());  // lookups through non-objects are harmless
  EXPECT_EQ((*v)["a"].toText(), "");                      // never "<null>"
  EXPECT_EQ((*v)["zz"].toText(), "");
}

// Any single JSON value is a whole document, bare numbers, texts and null included; an unclosed
// object, single quotes, a leading zero, two values in a row and the empty text are refused.
TEST(Json, DocumentsAndFragments) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"5", true},
               {"\"x\"", true},
               {"null", true},
               {"[1,2]", true},
               {"{\"a\":1}", true},
               {" {\"a\" : [ ] } ", true},
               {"<html></html>", false},
               {"", false},
               {"{\"a\":1", false},
               {"{'a':1}", false},
               {"01", false},
               {"1 2", false},
               {"\"\\u4e2d\\u6587\"", true}};
  // A failed parse is an empty optional, so "null" must give an engaged optional that holds a null
  // value.
  for (const auto& c : cases) EXPECT_EQ(JsonValue::parse(c.text).has_value(), c.ok) << c.text;
  EXPECT_EQ(JsonValue::parse("\"\\u4e2d\\u6587\"")->toText(), QStringLiteral("中文"));
}

TEST(Json, EveryCharacterIsKeptAndOnlyUtf8IsJson) {
  const QString bom(QChar(0xFEFF));
  struct Case {
    QByteArray text;
    QString expect;
  } kept[] = {
      {"\xEF\xBB\xBF\"a\"", "a"},  // the document's own mark goes
      {"\"\xEF\xBB\xBF"
       "a\"",
       bom + "a"},                                   // at the start of a text
      {"\"x\\n\xEF\xBB\xBFy\"", "x\n" + bom + "y"},  // right after an escape
      {"\"\\uFEFFa\"", bom + "a"},                   // written as an escape
      {"\"\xEF\xBB\xBF\xEF\xBB\xBF\"", bom + bom},
  };
  for (const auto& c : kept) {
    auto v = JsonValue::parse(c.text);
    ASSERT_TRUE(v) << c.text.toHex().constData();
    EXPECT_EQ(v->toText(), c.expect) << c.text.toHex().constData();
  }
  // The marked key is not "result", so the lookup finds the second member and gives 3, not 0;
  // keys() lists both in the text's order here, where sorting by value would put the marked key,
  // whose first unit U+FEFF is above 'r', last.
  auto obj = JsonValue::parse("{\"\xEF\xBB\xBFresult\":0,\"result\":3}");
  ASSERT_TRUE(obj);
  EXPECT_EQ((*obj)["result"].toInteger(), 3);
  EXPECT_EQ(obj->keys(), (QStringList{bom + "result", "result"}));
  // Bytes that are not well-formed UTF-8, whether in a plain string or in an object member's
  // value, make the whole parse fail rather than being replaced.
  for (const QByteArray& bad : {QByteArray("\"\xFF\""), QByteArray("\"\xC3\""), QByteArray("\"\xED\xA0\x80\""),
                                QByteArray("{\"a\":1,\"b\":\"\xC0\xAF\"}")})
    EXPECT_FALSE(JsonValue::parse(bad)) << bad.toHex().constData();
}

// readableInteger gives 0 for a text without digits and for null, 1 for true, no value for arrays,
// objects and numbers past a double's range, and clamps a finite number past qint64, so 1e300
// gives the qint64 maximum.
TEST(Json, ReadableIntegerRefusesWhatIsNoNumber) {
  struct Case {
    const char* json;
    std::optional<qint64> expect;
  } cases[] = {{"7", 7},
               {"\"abc\"", 0},
               {"null", 0},
               {"true", 1},
               {"[]", std::nullopt},
               {"{}", std::nullopt},
               {"1e999", std::nullopt},
               {"-1e999", std::nullopt},
               {"1e300", std::numeric_limits<qint64>::max()}};
  // The result of parse is dereferenced unchecked, so every text in the table, 1e999 included, has
  // to parse.
  for (const auto& c : cases) EXPECT_EQ(JsonValue::parse(c.json)->readableInteger(), c.expect) << c.json;
  EXPECT_EQ(JsonValue()["result"].readableInteger(), 0);  // missing
}

// toInteger never refuses: 3.9 gives 3, a text gives the signed integer at its start after spaces
// ("  -7x" gives -7, "12abc" gives 12) or 0 without one, booleans give 1 or 0, and null, arrays
// and objects give 0, where readableInteger gives no value for the last two.
TEST(Json, IntegerCoercion) {
  struct Case {
    const char* json;
    qint64 expect;
  } cases[] = {{"0", 0},          {"-25", -25},  {"3.9", 3},     {"\"0\"", 0}, {"\"12abc\"", 12},
               {"\"  -7x\"", -7}, {"\"+4\"", 4}, {"\"abc\"", 0}, {"\"\"", 0},  {"true", 1},
               {"false", 0},      {"null", 0},   {"[1]", 0},     {"{}", 0},    {"1e3", 1000}};
  for (const auto& c : cases) {
    auto v = JsonValue::parse(c.json);
    ASSERT_TRUE(v) << c.json;
    EXPECT_EQ(v->toInteger(), c.expect) << c.json;
  }
  EXPECT_EQ(JsonValue().toInteger(), 0);  // missing
}

// Y, yes, T and true are true, as is a number other than zero after leading spaces (" 007"); "0",
// "-0", N, false and empty or blank texts are false.
TEST(Json, BooleanAndTextCoercion) {
  struct BoolCase {
    const char* text;
    bool expect;
  } bools[] = {{"Y", true}, {"yes", true},  {"T", true},  {"true", true}, {"1", true},
               {"9", true}, {" 007", true}, {"0", false}, {"N", false},   {"false", false},
               {"", false}, {"-0", false},  {"  ", false}};
  for (const auto& c : bools) EXPECT_EQ(boolOfText(QString::fromLatin1(c.text)), c.expect) << c.text;

  // toText drops the fraction of a whole-valued number ("1.0" gives "1") but keeps "12.50" as
  // written, writes booleans as 1 and 0, and gives the empty text for null and arrays.
  struct TextCase {
    const char* json;
    const char* text;
  } texts[] = {{"10086", "10086"}, {"1.0", "1"},       {"12.50", "12.50"}, {"true", "1"},
               {"false", "0"},     {"\"abc\"", "abc"}, {"null", ""},       {"[1]", ""}};
  for (const auto& c : texts) EXPECT_EQ(JsonValue::parse(c.json)->toText(), QString::fromUtf8(c.text)) << c.json;
  // A money text goes back exactly as it came.
  EXPECT_EQ(JsonValue::parse("{\"m\":1200.10}")->operator[]("m").lexical(), "1200.10");
}

// Money rounds to cents (2.345 gives 2.35, -3.006 gives -3.01), trims surrounding spaces, allows a
// leading point (".5" gives 0.50) and writes two decimals in every case here; a thousands comma, a
// second point or a lone point refuses the text.
TEST(Money, ParsesSumsAndFormatsExactly) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {{"0.1", "0.10"},   {"1200", "1200.00"}, {"  12.5 ", "12.50"},          {"-3.006", "-3.01"},
               {"2.345", "2.35"}, {".5", "0.50"},      {"19999999.99", "19999999.99"}};
  for (const auto& c : cases) {
    auto m = Money::parse(QString::fromLatin1(c.text));
    ASSERT_TRUE(m) << c.text;
    EXPECT_EQ(m->toString(), QString::fromLatin1(c.shown)) << c.text;
  }
  for (const char* bad : {"", "abc", "1.2.3", "1,000", "."})
    EXPECT_FALSE(Money::parse(QString::fromLatin1(bad))) << bad;
  // 0.1 + 0.2 is 0.30 here, not 0.30000000000000004.
  EXPECT_EQ((Money::parseOrZero("0.1") + Money::parseOrZero("0.2")).toString(), "0.30");
  // A default Money is zero, and a thousand added cents must come to exactly 10.00, with none of
  // the drift of summing binary fractions.
  Money sum;
  for (int i = 0; i < 1000; ++i) sum += Money::parseOrZero("0.01");
  EXPECT_EQ(sum.toString(), "10.00");
  // fromJson refuses null and reads both a JSON number and a JSON text: 33.3 shows as 33.30, and
  // "33.30" is 3330 cents.
  EXPECT_FALSE(Money::fromJson(JsonValue::null()));
  EXPECT_EQ(Money::fromJson(*JsonValue::parse("33.3"))->toString(), "33.30");
  EXPECT_EQ(Money::fromJson(*JsonValue::parse("\"33.30\""))->cents(), 3330);
}

// The settings file: each value is its whole text; the shipped file gives the
// documented defaults.
TEST(Settings, ValuesAreReadAsTheirWholeText) {
  // The reader must skip a ';' comment line, the same key in another section and a '#' line, and
  // keep each value whole: spaces around it are trimmed, but ';', '#', quotes and a second '='
  // inside it stay part of it.
  QTemporaryDir dir;
  const QString path = dir.filePath("settings.ini");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "; comment\n[other]\ndevice_model=wrong\n[lumo]\n"
      "  device_model = iPhone8,1  \n"
      "map_key=a;b#c\n"
      "store_table_id=\"quoted, with comma\"\n"
      "app_store_id=9=0\n"
      "# system_version=1\n");
  f.close();
  // LUMO_SETTINGS points the singleton at this file; values are read again only on reload, so each
  // change of the environment here is followed by one.
  qputenv("LUMO_SETTINGS", path.toUtf8());
  Settings::instance().reload();
  const Settings& s = Settings::instance();
  EXPECT_EQ(s.deviceModel(), "iPhone8,1");
  EXPECT_EQ(s.mapKey(), "a;b#c");
  EXPECT_EQ(s.storeTableId(), "\"quoted, with comma\"");
  EXPECT_EQ(s.appStoreId(), "9=0");
  EXPECT_EQ(s.systemVersion(), "9.3.2");  // commented out: the default

  // The shipped file, and the environment over it.
  qunsetenv("LUMO_SETTINGS");
  Settings::instance().reload();
  EXPECT_EQ(s.deviceModel(), "iPhone8,1");
  EXPECT_EQ(s.appStoreId(), "906723312");
  EXPECT_EQ(s.storeTableId(), "55d2b3c5e4b0a1f2c3d4e5f6");
  // A per-key environment variable overrides the file; it is removed and the settings reloaded at
  // the end so that later tests in the same process see the shipped values again.
  qputenv("LUMO_DEVICE_MODEL", "iPad5,3");
  Settings::instance().reload();
  EXPECT_EQ(s.deviceModel(), "iPad5,3");
  qunsetenv("LUMO_DEVICE_MODEL");
  Settings::instance().reload();
}

// Accepted are ASCII digits as width 'x' height with an optional '@' scale, surrounded by ASCII
// spaces or tabs; a missing scale is 2, a scale below 1 or past an int is 1, and leading zeros are
// read as decimal; a zero, negative or overflowing side, an upper-case X, inner spaces or a
// trailing character refuse the text.
TEST(Settings, ScreenProfileTexts) {
  struct Case {
    QString text;
    bool ok;
    int width, height, scale;
  } cases[] = {
      {"320x568@2", true, 320, 568, 2},
      {"375x667@3", true, 375, 667, 3},
      {" \t320x480 ", true, 320, 480, 2},  // no scale: 2
      {"320x480@0", true, 320, 480, 1},    // a scale below 1 is 1
      {"0320x0480@01", true, 320, 480, 1},
      {"0x480", false, 0, 0, 0},
      {"320x", false, 0, 0, 0},
      {"320x480@", false, 0, 0, 0},
      {"320X480", false, 0, 0, 0},
      {"320 x 480", false, 0, 0, 0},
      {"320x480@2x", false, 0, 0, 0},
      {"-320x480", false, 0, 0, 0},
      {"99999999999x480", false, 0, 0, 0},                   // past an int
      {"320x480@99999999999", true, 320, 480, 1},            // a scale past an int is 1
      {QString::fromUtf8("\u00a0320x480"), false, 0, 0, 0},  // spaces are ASCII ones
      {QString::fromUtf8("３２０x480"), false, 0, 0, 0},     // digits too
      {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // ok starts as the opposite of the expected outcome, so a parse that never writes it fails the
    // check.
    bool ok = !c.ok;
    const ScreenProfile p = ScreenProfile::parse(c.text, &ok);
    EXPECT_EQ(ok, c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(p.widthPoints, c.width);
    EXPECT_EQ(p.heightPoints, c.height);
    EXPECT_EQ(p.scale, c.scale);
  }
}

// The empty input runs through padding alone and the million-byte one through many blocks, each
// under all three digests.
TEST(Digest, KnownDigests) {
  struct Case {
    QByteArray data;
    const char *md5, *sha1, *sha256;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {QByteArray(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21", "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.left(8).toStdString());
    EXPECT_EQ(md5Hex(c.data), QLatin1String(c.md5));
    EXPECT_EQ(sha1Hex(c.data), QLatin1String(c.sha1));
    // sha256 returns raw bytes, hex-encoded here, while md5Hex and sha1Hex return hex text
    // directly.
    EXPECT_EQ(QString::fromLatin1(sha256(c.data).toHex()), QLatin1String(c.sha256));
  }
}
