#pragma once
// The trade-password set screen. The customer types six characters twice, on
// two stacked instances of this screen: the first instance (`isRepetition` NO)
// pushes the confirming one (`isRepetition` YES, `password` = the first entry),
// which sends `BuyPasswordSet` when both entries agree. On success the screen
// posts "name" (its openers re-open their trade-password sheet on it) and then
// pops to the opener named by `fromWhere`:
//   "0" QZZaqorderViewController (store booking)
//   "1" QZOnlinebackViewController (online repayment)
//   "2" QZRecordbankViewController (withholding booking)
//   "3" QZSafesetViewController (safety settings)
// With another value, or no such screen on the stack, it stays where it is.
//
// The typing goes to an invisible field that keeps the keyboard; the screen
// draws its own entry box of six cells with a dot per typed character.
#include <QList>
#include <QPointer>
#include <QString>

#include "core/BaseViewController.h"

namespace lumo {
class TextField;
}

class QZPasswordViewController : public BaseViewController {
  Q_OBJECT

 public:
  static constexpr int kLength = 6;

  explicit QZPasswordViewController(QObject* parent = nullptr);

  // Set by the opener (or by the first instance) before the screen is shown.
  QString fromWhere;
  bool isRepetition = false;
  QString password;

  QPointer<lumo::TextField> passwordFeild;
  // The six dots of the entry box, in order.
  QPointer<lumo::ImageView> image1, iamge2, image3, iamge4, iamge5, iamge6;
  // Covers the entry box; its tap (textJP) gives the field the keyboard again.
  QPointer<lumo::Button> textJPButton;
  QPointer<lumo::View> entryBox;
  QPointer<lumo::Label> tipLabel;

  QList<lumo::ImageView*> dots() const;
  // How many dots are shown now.
  int shownDotCount() const;

  // The opener's class for a `fromWhere` value; empty for any other value.
  static QString openerClassFor(const QString& fromWhere);

  // Editing-changed of the field (the customer's edits only).
  void textFieldDidChange();
  // The field's filter: at most six characters, also for a paste.
  bool textField_shouldChangeCharactersInRange_replacementString(lumo::TextField* field, int start, int length,
                                                                 const QString& replacement);
  void textJP();

  void request_BuyPasswordSet();
  void request_BuyPasswordSet_Completed(MyRequest* request);
  void request_BuyPasswordSet_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 private:
  void showDots(int n);
  void popToOpener();
};
