#pragma once
// The base of every screen: its own red navigation bar, the request list that
// ties the screen's requests to its life, the two dialogs, the network-error
// panel with retry, the background button that closes the keyboard, the
// network test before an action, and image loading into image views.
#include <QList>
#include <QPointer>
#include <functional>

#include "core/MyRequest.h"
#include "platform/views/Screen.h"

namespace lumo {
class TextField;
}

class BaseViewController : public lumo::ViewController {
  Q_OBJECT
 public:
  explicit BaseViewController(QObject* parent = nullptr);
  ~BaseViewController() override;

  QPointer<lumo::View> navigationView;
  QPointer<lumo::View> contentView;
  QList<QPointer<MyRequest>> arrayRequest;
  QPointer<lumo::View> backview;
  std::function<void()> topblock, bottomblock;
  QPointer<lumo::View> myAlertView;
  QPointer<lumo::View> requestErrorView;
  std::function<void()> retryRequest;
  QPointer<lumo::Label> titleLabel;
  QPointer<lumo::Button> leftButton;
  QPointer<lumo::Button> rightButton;

  // Navigation bar builders.
  void titilelabel(const QString& title);
  void titile_AndLeftbtnSelectimage_AndLeftbtnimage(const QString& title, const QString& selected,
                                                    const QString& normal);
  void titile_AndRightbtnSelectimage_AndRightbtnimage(const QString& title, const QString& selected,
                                                      const QString& normal);
  virtual void titile_AndLeftbtnSelectimage_AndRightBtnSelectimage_AndLeftImage_AndRightImage(
      const QString& title, const QString& leftSelected, const QString& rightSelected, const QString& leftNormal,
      const QString& rightNormal);
  virtual void leftBtnPressed(lumo::Button* sender);
  virtual void rightBtnPressed(lumo::Button* sender);
  // The bar's left button alone (at 5,25, 34x34, images inset by 5), with
  // its own action; the builders above give it leftBtnPressed.
  lumo::Button* addLeftBarButton(const QString& selected, const QString& normal,
                                 std::function<void(lumo::Button*)> tapped);

  // Block dialog.
  void leftNSthring_rightNSthring_title_View_topblock_bottomblock(const QString& first, const QString& second,
                                                                  const QString& message, QWidget* host,
                                                                  std::function<void()> top,
                                                                  std::function<void()> bottom);
  void leftbtn();
  void rightbtn();
  // Question dialog.
  virtual void showAlertView_left_right(const QString& message, const QString& left, const QString& right);
  virtual void alertLeftBtnPressed();
  virtual void alertRightBtnPressed();

  // Network-error panel.
  virtual void showRequestErrIn_retry(QWidget* host, std::function<void()> retry);
  virtual void requestRetry();
  void removeErrView(QWidget* view);
  // The network test made before a customer's action.
  bool panduan1() const;

  // A show-password button: closes the keyboard and toggles the button; the
  // field shows its text in clear while the button is selected.
  void toggleShownText(lumo::Button* toggle, lumo::TextField* field);

  virtual void addBgBtnTo(QWidget* view);
  virtual void bgBtnPressed();
  void downloadImg_toImgView(const QString& address, lumo::ImageView* imageView);
  virtual QPixmap imageWithColor(const QColor& color);
  virtual void LayoutSubviews(QWidget* view);

  // The request road: builds the interface's request, logs its address and
  // keeps it in the request list; the caller adds fields and starts it.
  template <typename T>
  MyRequest* newRequest(const QString& interfaceName, void (T::*completed)(MyRequest*), void (T::*failed)(MyRequest*)) {
    T* self = static_cast<T*>(this);
    return makeRequest(
        MyRequest::interfaceUrl(interfaceName), [self, completed](MyRequest* r) { (self->*completed)(r); },
        [self, failed](MyRequest* r) { (self->*failed)(r); });
  }
  MyRequest* makeRequest(const QUrl& url, std::function<void(MyRequest*)> completed,
                         std::function<void(MyRequest*)> failed);
  // A request that commits the customer's money or booking (an order sent
  // from the trade-password sheet): once sent it is not abandoned when the
  // screen goes out of view, and its answer reaches the screen as usual. It
  // is cancelled only when the screen itself goes away.
  void keepThroughDisappearance(MyRequest* request);
  // The usual start of a completion method: removes the waiting overlay (and
  // the network-error panel, unless kept), reads the envelope and shows the
  // server's message for a failure result. Answers the envelope of a
  // successful answer only; nothing for a failure or an answer that is not JSON.
  enum class ErrorPanel { Remove, Keep };
  std::optional<Envelope> successfulAnswer(MyRequest* request, ErrorPanel panel = ErrorPanel::Remove);
  // The server-failure alert: "提示", the message, "确定".
  static void showServerMessage(const QString& message);
  // The text toast over this screen's view.
  void toast(const QString& text);

 protected:
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  // Cancels and detaches every request of the list; the kept ones only when
  // the screen goes away.
  enum class Kept { Spare, Cancel };
  void cancelRequests(Kept kept = Kept::Spare);

 private:
  QList<QPointer<MyRequest>> m_keptRequests;
};
