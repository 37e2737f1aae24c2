#pragma once
// The small web pages and pictures the sandbox serves under /pages/.
#include <QByteArray>
#include <QString>
#include <optional>

namespace sandbox {

struct PageContent {
  QByteArray mimeType;
  QByteArray body;
};

// The page or picture of that file name ("help.html", "avatar.png", ...), or
// nothing for an unknown name.
std::optional<PageContent> sandboxPage(const QString& name);

// The page file name of a static-resource key ("ZP_ME_HTML_HELP" -> "help.html"),
// or an empty string for an unknown key.
QString staticResourcePage(const QString& key);

// The page of a web-page notice: its title, its date and what it tells.
QByteArray noticePageHtml(const QString& title, const QString& date);

// A bank's icon, "bank_<code>.png" (SandboxCards.cpp), or nothing.
std::optional<PageContent> bankIconPage(const QString& name);

}  // namespace sandbox
