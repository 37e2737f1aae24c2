// The picture byte fetch of the home and e-loan pages.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/network/ByteFetch.h"
#include "tests/platform/local_responder.h"

using namespace lumo;
using namespace lumo::testing;

namespace {

TEST(ByteFetchTest, OnlyA2xxAnswerAtAnAllowedAddressGivesBytes) {
  LocalResponder responder([](const ReceivedRequest& r) {
    if (r.path == "/pic") return Answer::ok("PICTURE", "image/png");
    if (r.path == "/missing") return Answer::withStatus(404, "not here");
    if (r.path == "/moved") return Answer::redirect("/pic");
    if (r.path == "/away") return Answer::redirect("http://example.com/pic");
    return Answer::drop();
  });
  struct Case {
    QString url;
    QByteArray bytes;
  } cases[] = {
      {responder.url("/pic"), "PICTURE"},
      {responder.url("/missing"), {}},                 // another status
      {responder.url("/moved"), "PICTURE"},            // a redirect within the rule is followed
      {responder.url("/away"), {}},                    // cleartext to another host, after a redirect
      {responder.url("/dropped"), {}},                 // transport failure
      {QStringLiteral("http://example.com/pic"), {}},  // refused before any request
      {QStringLiteral("file:///etc/passwd"), {}},
  };
  // One context serves every case; each case waits for its own callback before the next starts.
  QObject context;
  for (const Case& c : cases) {
    // An optional separates "not called yet" from "called with empty bytes", which is what the
    // failing cases deliver.
    std::optional<QByteArray> got;
    fetchBytes(&context, QUrl(c.url), [&](const QByteArray& bytes) { got = bytes; });
    // Even an address that is refused at once must be answered on a later turn of the event loop.
    EXPECT_FALSE(got) << "called back in the same turn: " << c.url.toStdString();
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); })) << c.url.toStdString();
    EXPECT_EQ(*got, c.bytes) << c.url.toStdString();
  }
}

TEST(ByteFetchTest, NothingIsCalledOnceTheContextIsGone) {
  LocalResponder responder([](const ReceivedRequest&) { return Answer::ok("PICTURE"); });
  auto context = std::make_unique<QObject>();
  bool called = false;
  fetchBytes(context.get(), QUrl(responder.url("/pic")), [&](const QByteArray&) { called = true; });
  // Waiting until the responder holds the request makes the context go away mid-fetch, while the
  // answer may already be on its way.
  ASSERT_TRUE(waitUntil([&] { return responder.requests().size() == 1; }));
  context.reset();
  // Gives any answer in flight time to arrive; the callback must still not run.
  spin();
  EXPECT_FALSE(called);
}

}  // namespace
