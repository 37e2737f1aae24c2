#pragma once
// The phone service: places a call for a "tel:" address.
//
//   lumo::Dialer::instance().call(QStringLiteral("tel:") + label->text());
//
// The number is made only from the address's ASCII digits, with a "+" kept
// when it is the first character of the number (spaces before it aside);
// every other character (dashes, spaces, letters, ";", a second "+") is
// dropped. With fewer than three digits nothing happens. Otherwise the
// customer is asked ("取消" / "呼叫", the number as the message); on "呼叫" the
// number is recorded (tests read `dialled()`) and handed to the handler, which
// by default gives "tel:<number>" to the desktop's handler for tel: links.
// Tests replace the handler, so nothing is ever executed there.
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace lumo {

class Dialer : public QObject {
  Q_OBJECT
 public:
  static Dialer& instance();

  // The number a "tel:" address dials; empty when it has fewer than 3 digits
  // or is not a "tel:" address.
  static QString numberFromAddress(const QString& telAddress);
  static constexpr int kMinimumDigits = 3;

  // Asks for confirmation and dials on "呼叫". Answers whether it asked.
  bool call(const QString& telAddress);

  // Numbers handed over since the last clearRecord(), oldest first.
  QStringList dialled() const { return m_dialled; }
  void clearRecord() { m_dialled.clear(); }
  // Who receives the "tel:" address of a confirmed call; an empty handler
  // only records.
  void setHandler(std::function<void(const QUrl&)> handler) { m_handler = std::move(handler); }
  static void openWithDesktop(const QUrl& url);

 private:
  Dialer();
  void dial(const QString& number);
  QStringList m_dialled;
  std::function<void(const QUrl&)> m_handler;
};

}  // namespace lumo
