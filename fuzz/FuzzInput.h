#pragma once
// Helpers shared by the fuzz targets: a Qt core application for the code that
// needs one, and the fuzz input cut into texts.
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

inline void ensureApplication() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

inline QByteArray bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input cut at NUL bytes into UTF-8 texts (broken sequences become U+FFFD,
// so every text is one that could be typed or received).
inline QList<QString> texts(const QByteArray& input) {
  QList<QString> out;
  for (const QByteArray& piece : input.split('\0')) out << QString::fromUtf8(piece);
  return out;
}

// Consecutive texts as (name, value) fields.
inline QList<QPair<QString, QString>> fields(const QByteArray& input) {
  const QList<QString> t = texts(input);
  QList<QPair<QString, QString>> out;
  for (qsizetype i = 0; i + 1 < t.size(); i += 2) out.append({t[i], t[i + 1]});
  return out;
}

}  // namespace fuzz
