#pragma once
// Keys of the pages and pictures the server keeps (the `resource_type` of the
// `StaticResource` interface, whose answer names the address). The titles the
// web-page screen shows for them are the opener's.
namespace StaticResourceKey {

inline constexpr const char* RegistrationAgreement = "ZP_REG_HTML_ZCXY";  // "注册协议": registration
// "银行卡变更协议" from my bank cards; "变更协议" from the withholding booking.
inline constexpr const char* CardChangeAgreement = "ZP_BANK_HTML_BGXY";
inline constexpr const char* CardBindingAgreement = "ZP_BANK_HTML_ZCXY";  // "绑卡协议": older card binding
inline constexpr const char* HelpCentre = "ZP_ME_HTML_HELP";              // "帮助中心": my account
inline constexpr const char* RepaymentNotes = "ZP_BILL_HTML_HKSM";        // "还款说明": the bills lists
inline constexpr const char* Instructions = "ZP_INDEX_HTML_SYSM";         // "使用说明": the home page
// The e-loan product picture: the e-loan page asks for it itself and shows
// the picture (it does not open the web-page screen).
inline constexpr const char* ELoanPicture = "ZP_POS_IMAGE_INDEX";

}  // namespace StaticResourceKey
