#pragma once
// The e-loan page (Vurav): one tall picture whose address the server gives as
// a static resource, kept in the response cache under "image" for use without
// network, the no-network strip while the network is down, and "去预约" into
// the store booking in its e-loan mode.
//
// The picture's bytes are fetched in the background (the phone fetched them
// synchronously on the main thread) and applied when they arrive, in the same
// order of steps: cache, sizing, then the image loader's showing.
#include <QPixmap>
#include <QPointer>

#include "core/BaseViewController.h"

namespace lumo {
class ScrollView;
}

class QZDiscoveryViewController : public BaseViewController {
  Q_OBJECT
 public:
  explicit QZDiscoveryViewController(QObject* parent = nullptr);
  ~QZDiscoveryViewController() override;

  QPointer<lumo::ScrollView> scrollview;
  QPointer<lumo::ImageView> imageView;
  QString resourceUrl;
  QPixmap img;
  QPointer<lumo::View> NoneNetView;

  void titile_AndLeftbtnSelectimage_AndRightBtnSelectimage_AndLeftImage_AndRightImage(
      const QString& title, const QString& leftSelected, const QString& rightSelected, const QString& leftNormal,
      const QString& rightNormal) override;
  void leftBtnPressed(lumo::Button* sender) override;
  void rightBtnPressed(lumo::Button* sender) override;
  void test(const QVariantMap& userInfo);
  void panduan();
  void makeNoneView();

  void request_StaticResource();
  void request_StaticResource_Completed(MyRequest* request);
  void request_StaticResource_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;

 private:
  void pictureFetched(const QString& address, const QByteArray& bytes);
  // Sizes the picture view from the picture's pixel size and makes the page
  // scroll when the picture is taller than the space under the bar.
  void sizeFor(const QPixmap& picture);
};
