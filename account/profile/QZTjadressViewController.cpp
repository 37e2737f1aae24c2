/*
 * Configures the shared entry-list screen for home addresses: its title, the
 * `FindCustomerAddressList` request, the "address" member, the section and add captions, and the
 * add screen, built only when needed.
 */
#include "account/profile/QZTjadressViewController.h"

#include "account/profile/QZAddressViewController.h"

QZTjadressViewController::QZTjadressViewController(QObject* parent)
    : EntryListScreen({QStringLiteral("家庭住址"), QStringLiteral("FindCustomerAddressList"), QStringLiteral("address"),
                       QStringLiteral("默认住址"), QStringLiteral("其他住址"), QStringLiteral("新增住址"),
                       [] { return new QZAddressViewController; }},
                      parent) {}
