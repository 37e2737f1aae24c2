#pragma once
// Asynchronous HTTP form client.
//
// A FormRequest posts text fields (application/x-www-form-urlencoded, UTF-8,
// in order, repeats kept) or, once a file part is set, a multipart/form-data
// body with the text fields first and the file part last. Exactly one of the
// two callbacks runs, on the request's thread, on a later turn of the event
// loop: "finished" for any HTTP answer whatever its status, "failed" for a
// transport failure (no connection, connection dropped, time-out, refused
// address). cancel() detaches both callbacks before it aborts, so a cancelled
// request never calls back.
//
// A body reaches the server at most once per post: when a connection closes
// after the request went out and before any answer, the request fails; it is
// never sent again by the HTTP stack. Redirects are followed (a 307 or 308
// posts the body to the new address, as the server asks).
//
// Transport security: cleartext http is allowed to loopback hosts only
// (127.0.0.0/8, ::1, "localhost"); https anywhere; nothing else.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace lumo {

class TransferWatch;

// True when the address may be fetched: https to any host, http to a loopback
// host only. Otherwise false, with the reason in *why (when given).
bool transportAllowed(const QUrl& url, QString* why = nullptr);

// True for 127.0.0.0/8, ::1 and "localhost" (any case, trailing dot allowed).
bool isLoopbackHost(const QString& host);

// The one network access manager of the program (created on first use, on the
// main thread, owned by the application object).
QNetworkAccessManager* sharedNetworkManager();

class FormRequest : public QObject {
  Q_OBJECT
 public:
  using Callback = std::function<void(FormRequest*)>;

  explicit FormRequest(const QUrl& url, QObject* parent = nullptr);
  ~FormRequest() override;

  QUrl url() const { return m_url; }

  // Appends a text field; a name given twice is sent twice.
  void addField(const QString& name, const QString& value);
  QList<QPair<QString, QString>> fields() const { return m_fields; }

  // The one file part; makes the body multipart/form-data. A later call
  // replaces the earlier part.
  void setFile(const QString& fieldName, const QByteArray& bytes, const QString& fileName, const QString& contentType);
  bool hasFile() const { return m_hasFile; }

  // Time-out in milliseconds: the request fails when nothing moves on the
  // connection (no byte sent or received) for this long, on the monotonic
  // clock, connecting included. Scaled by the test scale at start().
  void setTimeoutMs(int ms) { m_timeoutMs = ms; }
  int timeoutMs() const { return m_timeoutMs; }
  static int defaultTimeoutMs() { return 10000; }
  static void setTimeoutScaleForTests(double scale);
  static double timeoutScale();

  void setFinishedCallback(Callback cb) { m_finished = std::move(cb); }
  void setFailedCallback(Callback cb) { m_failed = std::move(cb); }

  // Starts the POST without waiting. A request starts once; later calls do
  // nothing.
  void start();
  // Detaches both callbacks, then aborts. Nothing is called back afterwards.
  void cancel();

  bool isStarted() const { return m_started; }
  bool isCancelled() const { return m_cancelled; }
  // True once the request has ended with an answer or a failure.
  bool isFinished() const { return m_done; }

  QByteArray responseData() const { return m_response; }
  int httpStatus() const { return m_status; }  // 0 when no answer came
  QString errorString() const { return m_error; }

  // The body and its content type as they are (or would be) sent.
  QByteArray body() const;
  QString contentType() const;

  // UTF-8 form encoding of fields: name=value joined by '&', every byte but
  // A-Z a-z 0-9 - . _ ~ percent-encoded.
  static QByteArray encodeForm(const QList<QPair<QString, QString>>& fields);

  // Redirects followed by one request, at most.
  static constexpr int kMaxRedirects = 50;
  // How long a cancelled request's answer may still come in before its
  // connection is closed.
  static constexpr int kCancelGraceMs = 1000;

 private:
  friend class TransferWatch;
  void send(const QUrl& url);
  void onProgress();
  void onStalled();
  void onReplyFinished();
  void onRedirected(const QUrl& target);
  bool repostOnRedirect(QNetworkReply* reply);
  void fail(const QString& why);
  void finish();
  void releaseReply();
  void ensureBoundary() const;

  QUrl m_url;
  QList<QPair<QString, QString>> m_fields;
  bool m_hasFile = false;
  QString m_fileField, m_fileName, m_fileType;
  QByteArray m_fileBytes;
  mutable QByteArray m_boundary;           // chosen when the body is first built
  mutable bool m_boundaryChecked = false;  // against the parts as they are now
  int m_timeoutMs = defaultTimeoutMs();
  Callback m_finished, m_failed;

  QPointer<QNetworkReply> m_reply;
  QByteArray m_sentBody;  // built once at start(), kept for a 307/308
  QString m_sentType;
  int m_redirects = 0;
  bool m_started = false, m_cancelled = false, m_done = false;
  QString m_abortReason;  // set when this side aborts (a refused redirect, a stall)
  // Watched for stalls while a reply is out (see TransferWatch).
  int m_stallMs = 0;     // the time-out as scaled at start()
  qint64 m_movedAt = 0;  // last time a byte moved (or the reply went out), monotonic ms
  bool m_watched = false;

  QByteArray m_response;
  int m_status = 0;
  QString m_error;
};

}  // namespace lumo
