#pragma once
// The customers the sandbox is seeded with, for the sandbox itself and for
// everything that logs in against it (tests, the tour, the sweep, benchmarks).
// Plain character arrays: they stand wherever a string literal stood, and
// become a QString where one is wanted.
namespace sandbox {

// 张伟: a student with a limit of 20000.00, contracts, bills, cards and a trade
// password, on a familiar device.
inline constexpr char kZhangMobile[] = "13800138000";
inline constexpr int kZhangId = 10086;
// 李娜: a worker with a limit of 8000.00, on an unfamiliar device, one contract
// being repaid and one booking, no card.
inline constexpr char kLiMobile[] = "13900139000";
inline constexpr int kLiId = 10087;
// 王芳: a worker without a limit or a trade password, no contracts.
inline constexpr char kWangMobile[] = "13700137000";
inline constexpr int kWangId = 10088;

// Every seeded customer's login password.
inline constexpr char kPassword[] = "abc123";
// The trade password of the customers that have one.
inline constexpr char kTradePassword[] = "123456";
// The SMS code every "sent" code has; any other randcode is refused.
inline constexpr char kSmsCode[] = "123456";

}  // namespace sandbox
