#pragma once
// The my-account page (third tab): the customer's avatar, masked name and
// mobile, credit limit and monthly repayment from `Me` (the last good answer
// kept in the response cache "mine"), and the menu of personal information
// (behind an identity-number check against `MeInfo`), bank cards, bills,
// applications and the help centre. A tap on the avatar replaces it with a
// picture from the image source, uploaded as the JPEG file part "ID_A".
// Without a login, every appearance shows the phone-number entry instead.
#include <QImage>
#include <QPointer>
#include <vector>

#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"

class QZMineViewController : public BaseViewController {
  Q_OBJECT
 public:
  QZMineViewController();
  ~QZMineViewController() override;

  // A copy of the last live `Me` answer (missing until the first one).
  lumo::JsonValue mdic;
  bool isApprove = false;
  QPointer<lumo::View> NoneNetView;
  QPointer<lumo::ImageView> headView;
  QPointer<lumo::Label> namelabel, phonelabel, edulabel, refundlabel;
  QPointer<lumo::TableView> tableView;
  // The identity-check overlay, kept while hidden.
  QPointer<lumo::View> VerityView;
  QPointer<lumo::View> Mverityview;
  QPointer<lumo::TextField> cardIdtextField;
  // The avatar source sheet while it is shown.
  QPointer<QWidget> sourceSheet;

  void request_Me();
  void request_Me_Completed(MyRequest* request);
  void request_Me_Error(MyRequest* request);
  void request_MeInfo();
  void request_MeInfo_Completed(MyRequest* request);
  void request_MeInfo_Error(MyRequest* request);
  void request_headimage();
  void request_headimage_Completed(MyRequest* request);
  void request_headimage_Error(MyRequest* request);

  void rightBtnPressed(lumo::Button* sender) override;
  void didSelectRow(lumo::IndexPath ip);
  void veritySrue();
  void back();
  void clickImageView();
  void upLoadImg();
  void actionSheet_clickedButtonAtIndex(int index);
  void imagePickerController_didFinishPicking(const QImage& edited);
  // Writes the picture as JPEG at quality 0.8 into Documents, atomically;
  // false when it could not be written (the old file then stays).
  bool saveImage_WithName(const QImage& image, const QString& name);
  static QString documentFolderPath();
  static constexpr const char* kAvatarFile = "testhead.jpg";
  // The longest side of an uploaded avatar, in pixels.
  static constexpr int kAvatarMaxPixels = 640;

  void keyboardWillShow(const lumo::Notification& n);
  void keyboardWillHide(const lumo::Notification& n);
  void test(const lumo::Notification& n);
  void showNoNetwork(bool on);
  bool isIdentityCheckShown() const;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  // One row of the menu: its title, its picture, what a tap on it does and,
  // for a row that shows a status on the right instead of the disclosure
  // indicator, where the status comes from.
  struct Row {
    const char* text;
    const char* picture;
    void (QZMineViewController::*action)();
    QString (QZMineViewController::*status)() const = nullptr;
  };
  // The menu, section by section: its counts, titles, pictures and actions
  // all come from this one table.
  static const std::vector<std::vector<Row>>& menu();
  // The row at `ip`, or nullptr outside the menu.
  static const Row* rowAt(lumo::IndexPath ip);
  void openPersonalInfo();
  void openBankCards();
  void openBills();
  void openApplications();
  void openHelpCentre();
  QString identityStatus() const;
  QString cardStatus() const;

  void buildHeader();
  void buildMenu();
  void buildIdentityCheck();
  void showIdentityCheck();
  void hideIdentityCheck();
  void fillNameAndPhone(const lumo::JsonValue& answer);
  void push(BaseViewController* vc);
  void panduan();
};
