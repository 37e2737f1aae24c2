// lumo-sandbox [--port N] [--today YYYY-MM-DD]: the local server for trying the client.
// The port comes from --port, else LUMO_SANDBOX_PORT, else 8723. The day its
// seeded dates are told from comes from --today, else LUMO_SANDBOX_TODAY,
// else the day it starts.
#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

#include "sandbox/SandboxServer.h"

namespace {

// A day as "YYYY-MM-DD"; invalid otherwise.
QDate dayOf(const QString& text) {
  // The length check accepts only the exact ten-character form. Shorter or longer text gives an
  // invalid QDate, which each caller turns into exit code 2.
  return text.size() == 10 ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);

  quint16 port = 8723;
  bool okEnv = false;
  // The variable is used only when it parses as an unsigned number from 1 to 65535. Anything else
  // is ignored silently and 8723 stays, unlike a bad LUMO_SANDBOX_TODAY, which stops the program.
  const uint envPort = qEnvironmentVariable("LUMO_SANDBOX_PORT").toUInt(&okEnv);
  if (okEnv && envPort > 0 && envPort < 65536) port = quint16(envPort);
  QDate today = QDate::currentDate();
  // A variable that is set but empty also fails here, since its length is not ten.
  if (qEnvironmentVariableIsSet("LUMO_SANDBOX_TODAY")) {
    today = dayOf(qEnvironmentVariable("LUMO_SANDBOX_TODAY"));
    if (!today.isValid()) {
      err << "lumo-sandbox: bad LUMO_SANDBOX_TODAY " << qEnvironmentVariable("LUMO_SANDBOX_TODAY") << " (YYYY-MM-DD)\n";
      return 2;
    }
  }

  const QStringList args = app.arguments();
  // Arguments are read in order, so a later --port or --today overrides an earlier one, and both
  // override the environment. A trailing --port or --today with no value falls through to the
  // unknown-argument branch.
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args.at(i);
    QString value;
    // This is decided before the branch chain can consume the next argument. After the chain, it
    // routes the value to day parsing instead of port parsing.
    const bool todayArg = a == QLatin1String("--today") || a.startsWith(QLatin1String("--today="));
    if (a == QLatin1String("--port") && i + 1 < args.size())
      value = args.at(++i);
    else if (a.startsWith(QLatin1String("--port=")))
      value = a.mid(7);
    else if (a == QLatin1String("--today") && i + 1 < args.size())
      value = args.at(++i);
    else if (a.startsWith(QLatin1String("--today=")))
      value = a.mid(8);
    else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      out << "usage: lumo-sandbox [--port N] [--today YYYY-MM-DD]\n"
             "  --port   default 8723, or LUMO_SANDBOX_PORT\n"
             "  --today  the day the seeded dates are told from; default the day it starts, or LUMO_SANDBOX_TODAY\n";
      return 0;
    } else {
      err << "lumo-sandbox: unknown argument " << a << "\n";
      return 2;
    }
    if (todayArg) {
      today = dayOf(value);
      if (!today.isValid()) {
        err << "lumo-sandbox: bad day " << value << " (YYYY-MM-DD)\n";
        return 2;
      }
      continue;
    }
    // Values such as "0", "65536" or "80a" end the program with code 2, the code for every bad
    // argument; only a failed listen returns 1.
    bool ok = false;
    const uint p = value.toUInt(&ok);
    if (!ok || p == 0 || p > 65535) {
      err << "lumo-sandbox: bad port " << value << "\n";
      return 2;
    }
    port = quint16(p);
  }

  sandbox::SandboxServer server;
  server.setToday(today);
  // A long-running sandbox keeps no record of the requests it logged.
  QObject::connect(&server, &sandbox::SandboxServer::requestReceived, &server, [&server] { server.clearRequests(); });
  // Qt::endl flushes, so each log line reaches stdout as soon as it is emitted.
  QObject::connect(&server, &sandbox::SandboxServer::logLine, &server,
                   [&out](const QString& line) { out << line << Qt::endl; });
  // A returned 0 is taken as a failure to bind.
  if (server.listen(port) == 0) {
    err << "lumo-sandbox: cannot listen on 127.0.0.1:" << port << Qt::endl;
    return 1;
  }
  out << "lumo-sandbox listening on " << server.baseUrl() << Qt::endl;
  out << "Today for its seeded dates: " << server.today().toString(Qt::ISODate) << Qt::endl;
  out << "SMS code for every purpose: " << sandbox::SandboxServer::kSmsCode << Qt::endl;
  return app.exec();
}
