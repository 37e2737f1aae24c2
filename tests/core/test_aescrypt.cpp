// The text cipher against answers computed independently with the openssl
// command line (OpenSSL 3.0). Each cipher text was made as
//
//   KEY=$(printf '%s' "$PASSWORD" | openssl dgst -sha256 -r | cut -c1-64)
//   IV=<hex of the IV text's UTF-8 bytes, zero bytes appended, first 32 hex digits>
//   printf '%s' "$TEXT" | openssl enc -aes-256-cbc -K "$KEY" -iv "$IV" -a -A
//
// The bad-padding text enciphers one block of sixteen zero bytes with -nopad
// (its deciphered last byte, 0x00, is not a PKCS#7 pad); the not-UTF-8 text
// enciphers the bytes ff fe 41.
#include <gtest/gtest.h>

#include "core/AESCrypt.h"

namespace {

struct KnownAnswer {
  const char* name;
  QString text;
  QString password;
  QString iv;
  QString base64;
};

const QString kPassword = QStringLiteral("secret");
const QString kIV = QStringLiteral("abcdefghijklmno");  // 15 bytes: one zero byte added

std::vector<KnownAnswer> knownAnswers() {
  return {
      {"short", QStringLiteral("hello"), kPassword, kIV, QStringLiteral("TD+46xIUJu6VGlgR3rJgMA==")},
      {"utf8_text", QStringLiteral("数据库保存失败"), kPassword, kIV,
       QStringLiteral("ZS6KIjLhBdIIgZN6HtwAQvJXDX0Bb6E/tnG0abBC/MM=")},
      {"empty_text", QString(), kPassword, kIV, QStringLiteral("6UgADjE3vPFudV07xa7nxw==")},
      {"full_block_adds_pad_block", QStringLiteral("0123456789abcdef"), kPassword, kIV,
       QStringLiteral("OZSDN89bJ0EWpG0Bvqsy7ju9MxIe0/Iwbosnt+AvIi0=")},
      // An IV text longer than the block is cut to 16 bytes: both give the same.
      {"iv_cut_to_block", QStringLiteral("hello"), kPassword, QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
       QStringLiteral("y8VskyBVE6KqfQ1lu9Kfkg==")},
      {"iv_exactly_block", QStringLiteral("hello"), kPassword, QStringLiteral("abcdefghijklmnop"),
       QStringLiteral("y8VskyBVE6KqfQ1lu9Kfkg==")},
      // Key and IV come from UTF-8 bytes (IV e59091e9878f + ten zero bytes).
      {"utf8_password_and_iv", QStringLiteral("hello"), QStringLiteral("密码"), QStringLiteral("向量"),
       QStringLiteral("Igh1rSnrVxKowZ5wDqCH/g==")},
  };
}

TEST(AESCrypt, EnciphersToKnownAnswers) {
  for (const auto& k : knownAnswers()) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(AESCrypt::encrypt_password_initializationVector(k.text, k.password, k.iv), k.base64);
  }
}

TEST(AESCrypt, DeciphersKnownAnswers) {
  for (const auto& k : knownAnswers()) {
    SCOPED_TRACE(k.name);
    const auto text = AESCrypt::dncrypt_password_initializationVector(k.base64, k.password, k.iv);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, k.text);
  }
}

TEST(AESCrypt, ZeroIVFormsMatchAnEmptyIVText) {
  const QString known = QStringLiteral("K00hZbv5CqgOWD+Mht57Tw==");  // -iv of 32 zeros
  EXPECT_EQ(AESCrypt::encrypt_password(QStringLiteral("hello"), kPassword), known);
  EXPECT_EQ(AESCrypt::decrypt_password(known, kPassword), QStringLiteral("hello"));
  EXPECT_EQ(AESCrypt::decrypt_password(QStringLiteral("TD+46xIUJu6VGlgR3rJgMA=="), kPassword), std::nullopt);
}

TEST(AESCrypt, DecipheringFailsWithNothing) {
  struct Case {
    const char* name;
    QString base64;
    QString password;
  };
  const std::vector<Case> cases = {
      {"not_base64_characters", QStringLiteral("TD+46xIUJu6VGlgR3rJgMA!="), kPassword},
      {"base64_with_line_break", QStringLiteral("TD+46xIUJu6VGlgR\n3rJgMA=="), kPassword},
      {"base64_length_not_multiple_of_4", QStringLiteral("TD+46xIUJu6VGlgR3rJgMA="), kPassword},
      {"empty", QString(), kPassword},
      {"not_a_whole_block", QStringLiteral("aGVsbG8="), kPassword},
      {"wrong_padding", QStringLiteral("dxwN49T78bkaVFTeCA0t/w=="), kPassword},
      {"wrong_key", QStringLiteral("TD+46xIUJu6VGlgR3rJgMA=="), QStringLiteral("secreT")},
      {"not_utf8", QStringLiteral("hdPsnjFWrtPOHW1r5KLpsQ=="), kPassword},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AESCrypt::dncrypt_password_initializationVector(c.base64, c.password, kIV), std::nullopt);
  }
}

TEST(AESCrypt, RoundTripKeepsEveryCharacter) {
  // A leading byte-order mark and an astral character survive the round trip.
  const QString text = QStringLiteral("\uFEFF前 \U0001F600 end\n");
  const QString cipher = AESCrypt::encrypt_password_initializationVector(text, kPassword, kIV);
  EXPECT_EQ(AESCrypt::dncrypt_password_initializationVector(cipher, kPassword, kIV), text);
}

TEST(AESCrypt, Sha1StringIsLowerCaseHexOfUtf8) {
  // sha1sum of the bytes "iPhone8,1" and of "张三" (UTF-8).
  EXPECT_EQ(AESCrypt::getSha1String(QStringLiteral("iPhone8,1")),
            QStringLiteral("77ffffcef1c7e0c4b40192c701a5f1234f473336"));
  EXPECT_EQ(AESCrypt::getSha1String(QString()), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
  EXPECT_EQ(AESCrypt::getSha1String(QStringLiteral("张三")),
            QStringLiteral("ced07fb42b05a2ed9efa330250e2bb9175f962ce"));
}

}  // namespace
