#pragma once
// The personal details: the identity data of the `MeInfo` answer (given by
// the my-account page after the identity-number check), with the entries to
// the contact phones and the home addresses. Without a confirmed identity a
// notice covers the page.
#include <QByteArray>
#include <QPointer>

#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

class QZPersonaldetailsViewController : public BaseViewController {
  Q_OBJECT
  // The whole `MeInfo` answer, as the JSON text it came in.
 public:
  explicit QZPersonaldetailsViewController(QObject* parent = nullptr);

  lumo::JsonValue dic;  // missing when opened without the check
  bool isApprove = false;
  void setDic(const QByteArray& json);

  QPointer<lumo::Label> namelabel, cardnumlabel, phonelabel, addresslabel, schoollabel, schooladress;
  QPointer<lumo::View> schoolnameView, schooladdresView;
  QPointer<lumo::View> tishiView;

  void phoneBtn(lumo::Button* sender = nullptr);
  void addressBtn(lumo::Button* sender = nullptr);

 protected:
  void viewDidLoad() override;
};
