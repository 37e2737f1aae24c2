/*
 * Shows the about page. `viewDidLoad` builds the logo, the version label and a four-row box, then
 * asks `About`. A good answer fills the labels, keeps the introduction and WeChat addresses, and
 * sets `hasAnswer`. The two action rows open those addresses through `openPage`, and a failed
 * request offers a retry.
 */
#include "account/settings/QZAboutViewController.h"

#include "account/settings/AboutAnswer.h"
#include "components/FormRows.h"
#include "core/QZWebViewController.h"
#include "core/SSWaitView.h"

using namespace lumo;

namespace {
constexpr double kRow = formrows::kRowHeight;
}  // namespace

QZAboutViewController::QZAboutViewController(QObject* parent) : BaseViewController(parent) {}

void QZAboutViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(rgb(245, 245, 245));
  titile_AndLeftbtnSelectimage_AndLeftbtnimage(QStringLiteral("关于"), QStringLiteral("Back---Icon"),
                                               QStringLiteral("Back---Icon"));
  const double w = screen::width();
  auto* logo = new ImageView(QRectF(w / 2 - 40, 64 + 25, 80, 80), view());
  logo->setImageNamed(QStringLiteral("app_icon"));
  banbenlabel = new Label(QRectF(0, logo->frame().bottom() + 8, w, 20), view());
  banbenlabel->setAlignment(Qt::AlignCenter);
  banbenlabel->setFont(fonts::system(14));
  banbenlabel->setTextColor(rgb(102, 102, 102));

  auto* box = formrows::box(banbenlabel->frame().bottom() + 20, 4, view());
  formrows::caption(QStringLiteral("客服热线"), 0, box);
  phonelabel = formrows::value(0, box);
  // A full-width tap area over the first row; `phonebtn` does nothing, so the tap has no effect.
  auto* hotline = new Button(QRectF(0, 0, w, kRow), box);
  hotline->setOnTap([this](Button* b) { phonebtn(b); });
  formrows::divider(kRow, box);
  formrows::caption(QStringLiteral("官方网站"), kRow, box);
  corvelWeblabel = formrows::value(kRow, box);
  formrows::divider(2 * kRow, box);
  formrows::actionRow(QStringLiteral("Corvel介绍"), 2 * kRow, box, [this] { introduce(); });
  formrows::divider(3 * kRow, box);
  formrows::actionRow(QStringLiteral("关注微信平台"), 3 * kRow, box, [this] { weixin_(); });

  request_About();
}

void QZAboutViewController::request_About() {
  SSWaitView::addWaitViewTo(view());
  auto* r = newRequest(QStringLiteral("About"), &QZAboutViewController::request_About_Completed,
                       &QZAboutViewController::request_About_Error);
  r->startAsynchronous();
}

void QZAboutViewController::request_About_Completed(MyRequest* request) {
  auto env = successfulAnswer(request);
  if (!env) return;
  about::fill(env->body, banbenlabel, phonelabel, corvelWeblabel);
  corvel = env->body["corvel"].toText();
  weixin = env->body["weixin"].toText();
  // Set only after `successfulAnswer` accepts the answer, so a failed or retried request keeps the
  // page rows inert.
  hasAnswer = true;
}

void QZAboutViewController::request_About_Error(MyRequest*) {
  SSWaitView::removeWaitViewFrom(view());
  showRequestErrIn_retry(view(), [this] { request_About(); });
}

void QZAboutViewController::openPage(const QString& title, const QString& address) {
  // Before a good answer, and for an answer without the page, there is nothing to open.
  if (!hasAnswer || address.isEmpty()) return;
  auto* page = new QZWebViewController;
  page->taitle = title;
  page->Url = address;
  // Without a navigation stack the page is never shown, so it is deleted to avoid leaking it.
  if (auto* nav = navigationController())
    nav->pushViewController(page, true);
  else
    page->deleteLater();
}

void QZAboutViewController::introduce(Button*) { openPage(QStringLiteral("Corvel介绍"), corvel); }

void QZAboutViewController::weixin_(Button*) { openPage(QStringLiteral("关注微信平台"), weixin); }

void QZAboutViewController::phonebtn(Button*) {}
