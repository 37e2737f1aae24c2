// The sandbox's memory under large request bodies.
//
//   bench_sandbox_body [MB]      (default 200 MB per refused body)
//
// Starts build/sandbox/lumo-sandbox on a free loopback port and sends it, on
// raw sockets, bodies past each path's bound (a form to /api/Launcher/interface,
// a picture to the avatar upload, both by Content-Length and chunked) and the
// largest bodies within the bounds. For each: the answer's status, how much of
// the body the sandbox took before it closed, and its resident memory (VmRSS)
// after and at its peak (VmHWM), from /proc.
#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include "sandbox/SandboxServer.h"

namespace {

bool spinUntil(const std::function<bool()>& done, int capMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > capMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  }
  return true;
}

// VmRSS and VmHWM of a process, in MB.
std::pair<double, double> residentMb(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  double rss = 0, hwm = 0;
  if (!f.open(QIODevice::ReadOnly)) return {0, 0};
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QByteArrayList parts = line.simplified().split(' ');
    if (parts.size() < 2) continue;
    if (parts[0] == "VmRSS:") rss = parts[1].toDouble() / 1024;
    if (parts[0] == "VmHWM:") hwm = parts[1].toDouble() / 1024;
  }
  return {rss, hwm};
}

struct Outcome {
  int status = 0;
  qint64 bodySent = 0;
};

// Sends the head, then up to `size` body bytes in 1 MB pieces while the
// sandbox keeps the connection open; then reads the status line.
Outcome send(quint16 port, const QByteArray& path, const QByteArray& contentType, qint64 size, bool chunked) {
  Outcome out;
  QTcpSocket s;
  s.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
  if (!spinUntil([&] { return s.state() == QAbstractSocket::ConnectedState; }, 5000)) return out;
  QByteArray head = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType + "\r\n";
  head +=
      chunked ? QByteArray("Transfer-Encoding: chunked\r\n") : "Content-Length: " + QByteArray::number(size) + "\r\n";
  s.write(head + "\r\n");
  const QByteArray piece(1024 * 1024, 'a');
  QByteArray received;
  QElapsedTimer t;
  t.start();
  while (s.state() == QAbstractSocket::ConnectedState && out.bodySent < size && t.elapsed() < 60000) {
    if (s.bytesToWrite() < 4 * piece.size()) {
      const qint64 n = qMin<qint64>(piece.size(), size - out.bodySent);
      if (chunked) s.write(QByteArray::number(n, 16) + "\r\n");
      s.write(piece.left(n));
      if (chunked) s.write("\r\n");
      out.bodySent += n;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    received += s.readAll();
  }
  if (chunked && s.state() == QAbstractSocket::ConnectedState) s.write("0\r\n\r\n");
  spinUntil(
      [&] {
        received += s.readAll();
        return received.contains("\r\n") || s.state() != QAbstractSocket::ConnectedState;
      },
      10000);
  received += s.readAll();
  out.status = received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
  if (mb <= 0) {
    std::fprintf(stderr, "usage: bench_sandbox_body [MB]\n");
    return 2;
  }
  quint16 port = 0;
  {
    QTcpServer probe;
    if (!probe.listen(QHostAddress(QHostAddress::LocalHost), 0)) return 1;
    port = probe.serverPort();
  }
  QProcess sandbox;
  sandbox.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../sandbox/lumo-sandbox"));
  sandbox.setArguments({QStringLiteral("--port"), QString::number(port)});
  sandbox.setProcessChannelMode(QProcess::MergedChannels);
  sandbox.start();
  QByteArray banner;
  if (!spinUntil(
          [&] {
            banner += sandbox.readAll();
            return banner.contains("listening");
          },
          10000)) {
    std::fprintf(stderr, "lumo-sandbox did not start\n");
    return 1;
  }
  const qint64 pid = sandbox.processId();
  const auto [startRss, startHwm] = residentMb(pid);
  std::printf("lumo-sandbox at start: RSS %.1f MB (peak %.1f MB)\n\n", startRss, startHwm);
  std::printf("%-44s %10s %6s %12s %9s %10s\n", "body", "size MB", "status", "sent MB", "RSS MB", "peak MB");

  const QByteArray form = "/api/Launcher/interface", upload = "/file/upload/headimage";
  const QByteArray formType = "application/x-www-form-urlencoded", multipartType = "multipart/form-data; boundary=b0";
  struct Case {
    const char* name;
    QByteArray path, type;
    qint64 size;
    bool chunked;
  } cases[] = {
      {"form within its bound", form, formType, sandbox::SandboxServer::kFormBodyLimit, false},
      {"picture within its bound", upload, multipartType, sandbox::SandboxServer::kUploadBodyLimit, false},
      {"form past its bound", form, formType, mb << 20, false},
      {"form past its bound, chunked", form, formType, mb << 20, true},
      {"picture past its bound", upload, multipartType, mb << 20, false},
      {"picture past its bound, chunked", upload, multipartType, mb << 20, true},
  };
  for (const auto& c : cases) {
    const Outcome o = send(port, c.path, c.type, c.size, c.chunked);
    spinUntil([] { return false; }, 200);
    const auto [rss, hwm] = residentMb(pid);
    std::printf("%-44s %10.1f %6d %12.1f %9.1f %10.1f\n", c.name, c.size / 1048576.0, o.status, o.bodySent / 1048576.0,
                rss, hwm);
  }
  sandbox.kill();
  sandbox.waitForFinished(5000);
  return 0;
}
