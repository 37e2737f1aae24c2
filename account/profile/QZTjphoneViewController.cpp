/*
 * Configures the shared entry-list screen for contact phones: its title, the `FindContactList`
 * request, the "mobile" member, the section and add captions, and the add-number screen, built
 * only when needed.
 */
#include "account/profile/QZTjphoneViewController.h"

#include "account/profile/QZPhonenumberViewController.h"

QZTjphoneViewController::QZTjphoneViewController(QObject* parent)
    : EntryListScreen({QStringLiteral("联系电话"), QStringLiteral("FindContactList"), QStringLiteral("mobile"),
                       QStringLiteral("默认联系电话"), QStringLiteral("其他联系电话"), QStringLiteral("新增联系电话"),
                       [] { return new QZPhonenumberViewController; }},
                      parent) {}
