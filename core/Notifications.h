#pragma once
// The names of the notifications the screens post to one another, spelled
// once here for the side that posts and the sides that observe.

// The network status changed (userInfo "1": "1" none, "2" Wi-Fi, "3" mobile
// data); posted by the application delegate.
inline constexpr const char* kNetworkStatusNotification = "Notification_GetUserProfileSuccess";
// A trade password was set or reset; the trade-password sheets of the screens
// below reopen on it.
inline constexpr const char* kTradePasswordSetNotification = "name";
// An online repayment opened from a bill's details was paid: the details (and
// the older bills list) reload and show the submitted dialog.
inline constexpr const char* kRepaymentPaidNotification = "sssss";
// A withholding was booked: the bill details and the bills list reload.
inline constexpr const char* kWithholdingBookedNotification = "aaaaa";
// An online repayment opened from the bills list (`listType` 1) was paid: the
// list reloads.
inline constexpr const char* kSettlementPaidNotification = "bbb";
// A payment's outcome is not known yet (the kit reported it processing): the
// bill details reload when next on display.
inline constexpr const char* kPaymentPendingNotification = "paymentPending";
