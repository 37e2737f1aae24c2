#pragma once
// What the two product pages with a tenor share: the cash-loan page and the
// instalment calculator each ask the server for their product's tenors
// (`TenorList`, field `buz_type`) when they load, keep the answer's "tenors"
// and show their names in the tenor picker.
//
// Usage, in a product page deriving from this class:
//
//   QZPosfenqiViewController::QZPosfenqiViewController(QObject* parent)
//       : TenorListScreen(QStringLiteral("A001"), parent) {}     // "B001" the cash loan
//   // viewDidLoad: SelectQiView = new TenorPicker(view()); ...; request_TenorList();
//
// Rules:
//   - the request shows the waiting overlay; its failure only removes it;
//   - a successful answer replaces `Qiarray` with its "tenors" (none when the
//     key is missing or not a list) and reloads the picker, which keeps its
//     row clamped into the new list; a failure `result` shows the server's
//     message and keeps the tenors there were;
//   - `Qinumber` is the row the page last chose; chosenRow() is -1 when none
//     is chosen or the row is past the tenors there are.
#include <QPointer>

#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

class TenorPicker;

class TenorListScreen : public BaseViewController {
  Q_OBJECT
 public:
  ~TenorListScreen() override;

  QPointer<TenorPicker> SelectQiView;  // the tenor picker, a hidden child of the view while closed
  lumo::JsonValue::Elements Qiarray;
  qint64 Qinumber = -1;

  void request_TenorList();
  void request_TenorList_Completed(MyRequest* request);
  void request_TenorList_Error(MyRequest* request);

 protected:
  // `buzType`: the product's code for `TenorList`.
  TenorListScreen(const QString& buzType, QObject* parent);
  // The chosen tenor row, or -1 when none (also for a row past a shorter list).
  int chosenRow() const;

 private:
  QString m_buzType;
};
