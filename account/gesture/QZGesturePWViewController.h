#pragma once
// The gesture lock: the customer draws a pattern through points of a 3x3 grid.
// Verify mode (`isset` NO) logs a stored login back in with the pattern kept in
// the config store; set mode (`isset` YES) records a new pattern drawn twice.
//
// Pattern format: the points are numbered 1 to 9 row by row from the top left;
// a pattern is the text of the touched points' digits in touch order, no
// separator, no repetition, 4 to 9 digits. The config-store keys are
// `isGesture` ("1"/"0"), `GESTUREPWD` (the pattern) and `GESTUREPHONE` (the
// number the pattern or the skip was recorded for).
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QPointer>

#include "core/BaseViewController.h"

class QZGesturePWViewController : public BaseViewController {
  Q_OBJECT

 public:
  explicit QZGesturePWViewController(QObject* parent = nullptr);
  ~QZGesturePWViewController() override;

  // Set by the opener before the screen is shown.
  bool isset = false;
  bool isfromSwitch = false;
  QString pw;  // the first entry of set mode; null until drawn
  QString userMobileNumber;
  // Kept for the openers' sake; the screen neither sets nor reads them.
  bool fromVerify = false;
  bool isVeritylogin = false;
  bool fromanyPhone = false;

  int errortimes = 0;

  QList<QPointer<lumo::Button>> buttonArray;      // the nine points, in number order
  QList<QPointer<lumo::Button>> selectedButtons;  // the points of the current stroke
  bool drawFlag = false;
  QPointF lineStartPoint;
  QPointF lineEndPoint;
  QPixmap pointImage;
  QPixmap selectedImage;

  QPointer<lumo::ImageView> imageView;      // the drawing area
  QPointer<lumo::ImageView> lineimageView;  // the trail
  QPointer<lumo::ImageView> dianimageView;  // the dots on touched points
  QPointer<lumo::Label> infolabel;
  QPointer<lumo::Label> errorlabel;
  QPointer<lumo::Button> forgetbtn;
  QPointer<lumo::Button> changeuser;
  QPointer<lumo::ImageView> guidimageView;    // the pattern preview
  QList<QPointer<lumo::ImageView>> guidDots;  // its nine dots, in number order

  // Touches in the drawing area's coordinates.
  void touchesBegan(QPointF pos);
  void touchesMoved(QPointF pos);
  void touchesEnded(QPointF pos);
  void touchesCancelled();

  void outputSelectedButtons();
  void createLockPoints();
  void createFirstGuidLockPoints();
  void createGuidLockPoints();
  void drawUnlockLine();
  void drawUnlockdian();

  // The bar with the title and the "跳过" button.
  void titile_AndLeftbtnSelectimage_AndRightBtnSelectimage_AndLeftImage_AndRightImage(
      const QString& title, const QString& leftSelected, const QString& rightSelected, const QString& leftNormal,
      const QString& rightNormal) override;
  // The skip.
  void leftBtnPressed(lumo::Button* sender) override;
  void forgetpasswordbtn();
  void changeuserbtn();

  // The pattern text of the points touched so far in the current stroke.
  QString currentPattern() const;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  bool isSmallScreen() const;
  bool isTallSmallScreen() const;
  lumo::Button* pointAt(QPointF pos) const;
  void endStroke();
  void showPhoneNumberEntry(bool forGesture);
  void showTabBar();
  QPixmap newLayerPicture() const;
};
