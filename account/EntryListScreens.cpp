// The two entry lists and what their add buttons open.
#include "account/profile/QZAddressViewController.h"
#include "account/profile/QZPhonenumberViewController.h"
#include "account/profile/QZTjadressViewController.h"
#include "account/profile/QZTjphoneViewController.h"

// The phone list passes seven values in this order to EntryListScreen; the last is a factory that
// makes a new QZPhonenumberViewController on each call.
QZTjphoneViewController::QZTjphoneViewController(QObject* parent)
    : EntryListScreen({QStringLiteral("联系电话"), QStringLiteral("FindContactList"), QStringLiteral("mobile"),
                       QStringLiteral("默认联系电话"), QStringLiteral("其他联系电话"), QStringLiteral("新增联系电话"),
                       [] { return new QZPhonenumberViewController; }},
                      parent) {
  // Matches the factory key used in registerAccountScreens.
  setObjectName(QStringLiteral("QZTjphoneViewController"));
}

// Same shape as the phone list, with the address texts and a factory for QZAddressViewController.
QZTjadressViewController::QZTjadressViewController(QObject* parent)
    : EntryListScreen({QStringLiteral("家庭住址"), QStringLiteral("FindCustomerAddressList"), QStringLiteral("address"),
                       QStringLiteral("默认住址"), QStringLiteral("其他住址"), QStringLiteral("新增住址"),
                       [] { return new QZAddressViewController; }},
                      parent) {
  setObjectName(QStringLiteral("QZTjadressViewController"));
}
