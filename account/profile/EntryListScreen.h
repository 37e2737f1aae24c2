#pragma once
// The twin lists of the account area, contact phones and home addresses: the
// default entry on top, the other entries in a table, and an add button that
// goes away at five other entries. The list is asked for on every appearance.
//
// The two screens differ only in configuration: the interface, the member
// that holds an entry's text, the texts, and the screen the add button opens.
// An answer element whose `default` reads as the integer 0 is the default
// entry (the last such one shows); any other value makes it an other entry;
// an element without `default`, or with null, is not shown.
#include <QPointer>
#include <functional>

#include "core/BaseViewController.h"
#include "platform/foundation/Json.h"

namespace lumo {
class TableView;
}

class EntryListScreen : public BaseViewController {
  Q_OBJECT
 public:
  struct Config {
    QString title;          // "联系电话"
    QString interfaceName;  // "FindContactList"
    QString entryKey;       // "mobile"
    QString defaultCaption, othersCaption, addTitle;
    std::function<BaseViewController*()> addScreen;
  };
  EntryListScreen(Config config, QObject* parent = nullptr);

  lumo::JsonValue::Elements arr;  // the other entries of the last good answer
  QPointer<lumo::Label> defaultLabel;
  QPointer<lumo::Label> qlabel;
  QPointer<lumo::Button> btn;
  QPointer<lumo::TableView> tableView;

  void btn_(lumo::Button* sender = nullptr);
  void requestList();
  void requestList_Completed(MyRequest* request);
  void requestList_Error(MyRequest* request);

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  Config m_config;
};
