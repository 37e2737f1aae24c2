#pragma once
// Starts lumo-sandbox (built beside the benchmarks, in ../sandbox/) as a
// process of its own on a free loopback port, its output thrown away, and
// waits until it listens. Answers the port, or 0 when it did not start.
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace bench {

inline quint16 startSandbox(QProcess& sandbox) {
  quint16 port = 0;
  {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    port = probe.serverPort();
  }
  sandbox.setStandardOutputFile(QProcess::nullDevice());
  sandbox.setStandardErrorFile(QProcess::nullDevice());
  sandbox.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../sandbox/lumo-sandbox")),
                {QStringLiteral("--port"), QString::number(port)});
  if (!sandbox.waitForStarted()) return 0;
  for (int i = 0; i < 200; ++i) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (s.waitForConnected(200)) return port;
    QThread::msleep(25);
  }
  return 0;
}

}  // namespace bench
