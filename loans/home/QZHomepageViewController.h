#pragma once
// The home page, root of the first tab: the banner carousel, three content
// pictures and six product buttons, all from `Launcher`; the message button
// with its unread badge; the no-network strip while the network is down.
//
// The last good `Launcher` answer is kept in the response cache ("home") and
// the content pictures' bytes under "1", "2", "3"; a failed page load rebuilds
// the page from them. A silent `Launcher` on every appearance refreshes the
// session's unread counters and the badge.
//
// The carousel turns one page every 3 s while the page is on display (paused
// when it disappears, one turn at once when it appears again); after the last
// page it comes to rest on the first, and one banner does not slide.
#include <QPointer>
#include <QStringList>
#include <optional>

#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

class NoNetworkStrip;
namespace lumo {
class RepeatingTimer;
class ScrollView;
class TableView;
}  // namespace lumo

class QZHomepageViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZHomepageViewController(QObject* parent = nullptr);

  static constexpr qint64 kTimerMs = 3000;
  static constexpr qint64 kSlideMs = 800;
  static constexpr int kBannerTag = 200;

  // The last page answer (live or cached); nothing until the first.
  std::optional<lumo::JsonValue> datadic;
  lumo::JsonValue bannerArr;
  QStringList bannerwebArr;
  lumo::RepeatingTimer* timer = nullptr;
  QPointer<NoNetworkStrip> NoneNetView;
  QPointer<lumo::View> mview;  // the unread badge

  QPointer<lumo::TableView> tableView;
  QPointer<lumo::View> bigView;
  QPointer<lumo::ScrollView> scrollview, mscrollview;
  QPointer<lumo::ImageView> imageView1, imageView2, imageView3;
  QPointer<lumo::Button> onebtn, twobtn, threebtn, fourbtn, fivebtn, sixbtn;

  // The page's height inside the table header.
  static double bigViewHeight();
  // The banner pictures on the carousel, in page order.
  QList<lumo::ImageView*> bannerViews() const;

  void request_Launcher();
  void request_Launcher_Completed(MyRequest* request);
  void request_Launcher_Error(MyRequest* request);
  void request_Launcher1();
  void request_Launcher1_Completed(MyRequest* request);
  void request_Launcher1_Error(MyRequest* request);

  void rightBtnPressed(lumo::Button* sender) override;
  void btn1();
  void btn2();
  void btn3();
  void btn4();
  void btn5();
  void btn6();
  void tapfree(int tag);
  void tap();
  void timerStart();
  void test(const QVariantMap& userInfo);
  void makeNoneView();

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  enum class Geometry { Live, Cached };
  void buildBanners(const lumo::JsonValue& banners, Geometry g);
  void creatNSTimer();
  void fetchContentPictures(const QList<QPair<QString, QString>>& keyAndUrl, int generation);
  void push(BaseViewController* vc);
  lumo::Button* productButton(const QRectF& frame, const QString& title, const QString& icon);
  int m_fetchGeneration = 0;
};
