#pragma once
// The signed form request of the server protocol: records the fields a screen
// adds, appends the common fields and `sign` when started, and posts the form.
#include <QMap>
#include <QPointer>
#include <limits>
#include <optional>

#include "platform/foundation/Json.h"
#include "platform/network/HttpClient.h"

class MyRequest : public lumo::FormRequest {
  Q_OBJECT
 public:
  explicit MyRequest(const QUrl& url, QObject* parent = nullptr);

  // API base + "/api/" + name + "/interface".
  static QUrl interfaceUrl(const QString& interfaceName);
  // API base + "/file/upload/headimage".
  static QUrl uploadUrl();

  // Records name -> value for the signature (the last value wins) and appends
  // the field to the form (every addition is posted). A missing (null) value
  // or name adds nothing.
  void addPostValue_forKey(const QString& value, const QString& key);
  // A value of an answer: missing or null adds nothing; a number is sent with
  // the text it came with, anything else in its text form.
  void addPostValue_forKey(const lumo::JsonValue& value, const QString& key);
  const QMap<QString, QString>& mydic() const { return m_mydic; }

  bool isStatic() const { return m_isStatic; }
  void setIsStatic(bool on) { m_isStatic = on; }

  // Adds the common fields and `sign` to the form, once; the two starts do
  // this themselves (an upload with `pi` "0"). Useful to see the form as it
  // will be sent without sending it.
  void addCommonFieldsAndSign(bool forUpload = false);
  void startAsynchronous();
  void startUpload();
  // The signature text: names in ascending case-insensitive order, each
  // followed by its value, nothing between.
  QString getSign() const;
  static QString signText(const QMap<QString, QString>& fields);

  void setDidFinishSelector(std::function<void(MyRequest*)> fn);
  void setDidFailSelector(std::function<void(MyRequest*)> fn);
  // Clears the callbacks and cancels: nothing is ever called back afterwards.
  void clearDelegatesAndCancel();

 private:
  void addCommonFields(bool forUpload);
  QMap<QString, QString> m_mydic;
  bool m_isStatic = false;
  bool m_signed = false;
};

// The response envelope of an answer: a JSON object with `result` (0 success,
// missing reads 0) and `message`, beside the interface's own keys.
struct Envelope {
  lumo::JsonValue body;
  int result = 0;
  QString message;
  bool ok() const { return result == 0; }
  // The result of an answer whose `result` cannot be read as a number.
  static constexpr int kUnreadableResult = std::numeric_limits<int>::min();
  // Nothing when the body is not JSON or not an object (a line goes to the log).
  static std::optional<Envelope> read(const QByteArray& bytes, const QString& what = QString());
  static std::optional<Envelope> read(const lumo::FormRequest* request);
};
