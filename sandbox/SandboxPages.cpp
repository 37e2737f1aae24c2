/*
 * Serves the sandbox's fixed pages and pictures by file name, builds the pages of web-page notices
 * and maps static-resource keys to those file names. Every HTML page, static or notice, goes
 * through htmlPage(), which wraps a title and a body in one shared document with its own style
 * sheet. sandboxPage() tries in turn the static HTML table, the embedded avatar, the poster
 * resource, the loan pages and the bank icons, and the first that knows the name answers. The
 * static table is built once, on first use, and only read after that.
 */
#include "sandbox/SandboxPages.h"

#include <QFile>
#include <QHash>

#include "sandbox/SandboxLoans.h"

namespace sandbox {

namespace {

// The bytes served as avatar.png, kept in the program so serving it needs no file or resource.
const unsigned char kAvatarPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x40, 0x00, 0x00, 0x00, 0x40, 0x08, 0x02, 0x00, 0x00, 0x00, 0x25, 0x0b, 0xe6, 0x89, 0x00, 0x00, 0x00, 0xaa, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xda, 0xed, 0xd8, 0xd1, 0x0d, 0x84, 0x20, 0x10, 0x00, 0x51, 0x5a, 0xb0, 0x89, 0xeb, 0xbf,
    0x14, 0xeb, 0x99, 0x2f, 0x2b, 0xb8, 0x44, 0x14, 0x64, 0x77, 0x99, 0x09, 0x05, 0xf0, 0x42, 0x0c, 0xac, 0xed, 0x3c,
    0x7e, 0xa9, 0x57, 0x13, 0x20, 0x40, 0x80, 0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x30, 0x6f, 0x01, 0xf9, 0x00, 0xfc,
    0x2f, 0x3a, 0x80, 0x7b, 0x05, 0x05, 0xd0, 0x53, 0x38, 0x00, 0xfd, 0x05, 0x02, 0xf0, 0x34, 0x01, 0x23, 0x00, 0xbc,
    0x4b, 0x80, 0x80, 0xdc, 0x00, 0x46, 0xe4, 0x09, 0x08, 0x10, 0xe0, 0x4d, 0xbc, 0x3b, 0x20, 0xfd, 0x6b, 0xb4, 0xc2,
    0x3c, 0x50, 0x61, 0x22, 0xab, 0x30, 0x13, 0x17, 0xf9, 0x2b, 0xe1, 0x8f, 0x2d, 0x01, 0x02, 0xd2, 0x7e, 0xc4, 0x59,
    0xef, 0x81, 0xc4, 0x6f, 0xa1, 0xdc, 0x23, 0x25, 0xe3, 0x5a, 0x00, 0x60, 0x74, 0xdf, 0x01, 0x98, 0xd9, 0x74, 0x00,
    0xf3, 0x13, 0xb0, 0x74, 0xf7, 0xbd, 0x86, 0x16, 0x70, 0xf7, 0x5d, 0x86, 0x16, 0x73, 0xf7, 0xf7, 0x0d, 0x7b, 0x00,
    0x58, 0x97, 0x80, 0x02, 0x00, 0x56, 0x27, 0x40, 0x80, 0x80, 0x9d, 0x01, 0xc4, 0xa8, 0xf2, 0x09, 0x5c, 0xfd, 0x39,
    0x5e, 0x2f, 0x0e, 0x71, 0x07, 0xdf, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Puts title and body into the page as given, with no escaping, so callers pass ready HTML;
// noticePageHtml() escapes its caller's parts before calling. Both are C strings and end at their
// first NUL byte.
QByteArray htmlPage(const char* title, const char* body) {
  // Starting with a QByteArray makes the following + operators join byte arrays instead of adding
  // raw pointers.
  return QByteArray(
             "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>") +
         title +
         "</title>\n<style>\n"
         "body{margin:0;padding:16px;font-family:-apple-system,\"PingFang SC\",\"Noto Sans CJK SC\","
         "sans-serif;font-size:15px;line-height:1.7;color:#333;background:#fff}\n"
         "h1{font-size:19px;color:#d01126;margin:0 0 12px}\nh2{font-size:16px;margin:18px 0 6px}\n"
         "p{margin:6px 0}\nol,ul{padding-left:22px;margin:6px 0}\n"
         ".note{color:#888;font-size:13px;margin-top:20px}\n"
         "</style>\n</head>\n<body>\n" +
         body + "\n</body>\n</html>\n";
}

// The static pages by file name, held in a function-local static so the table is built on the
// first lookup and shared afterwards.
const QHash<QString, QByteArray>& htmlPages() {
  static const QHash<QString, QByteArray> pages = {
      {QStringLiteral("reg_agreement.html"),
       htmlPage(
           "注册协议",
           "<h1>用户注册协议</h1>\n"
           "<p>"
           "欢迎您注册成为本平台用户。请您在注册前仔细阅读本协议，您点击“注册”即表示您已阅读并同意本协议的全部内容。</"
           "p>\n"
           "<h2>一、账户注册</h2>\n"
           "<ol><li>您应当使用本人实名登记的手机号码注册，并如实填写姓名与身份证号码。</li>\n"
           "<li>每个手机号码只能注册一个账户，账户不得转让、出借或出售。</li></ol>\n"
           "<h2>二、账户安全</h2>\n"
           "<ol><li>登录密码与交易密码由您自行设置并妥善保管，请勿告知他人。</li>\n"
           "<li>因您保管不善造成的损失由您自行承担；如发现账户被盗用，请立即致电客服热线 400-820-1234。</li></ol>\n"
           "<h2>三、个人信息保护</h2>\n"
           "<p>"
           "我们仅在提供服务所必需的范围内收集和使用您的个人信息，未经您同意不会向第三方提供，法律法规另有规定的除外。<"
           "/p>\n"
           "<p class=\"note\">本协议自2015年6月1日起生效。</p>")},
      {QStringLiteral("bank_change_agreement.html"),
       htmlPage("银行卡变更协议",
                "<h1>银行卡变更协议</h1>\n"
                "<p>您申请变更还款银行卡时，须确认新银行卡为本人名下的借记卡，且预留手机号码与注册手机号码一致。</p>\n"
                "<ol><li>变更成功后，此后各期应还款项将从新银行卡中扣划。</li>\n"
                "<li>变更当日已发起的代扣不受影响，仍从原银行卡扣划。</li>\n"
                "<li>请确保新银行卡在还款日前有足够余额，因余额不足产生的逾期费用由您承担。</li></ol>\n"
                "<p class=\"note\">如有疑问请致电 400-820-1234。</p>")},
      {QStringLiteral("bank_bind_agreement.html"),
       htmlPage("绑卡协议",
                "<h1>银行卡绑定协议</h1>\n"
                "<p>您同意将本人名下的借记卡绑定至本平台账户，用于放款及按期代扣还款。</p>\n"
                "<ol><li>绑定时需验证银行预留手机号码接收的短信验证码。</li>\n"
                "<li>一个账户最多可绑定五张银行卡，其中一张为默认还款卡。</li></ol>")},
      {QStringLiteral("help.html"),
       htmlPage("帮助中心",
                "<h1>帮助中心</h1>\n"
                "<h2>如何申请分期？</h2>\n"
                "<p>在首页选择产品，填写申请信息并预约就近门店，门店工作人员将与您联系办理。</p>\n"
                "<h2>忘记登录密码怎么办？</h2>\n"
                "<p>在登录页点击“忘记密码”，通过短信验证码即可重置登录密码。</p>\n"
                "<h2>如何修改交易密码？</h2>\n"
                "<p>进入“我的账户 - 设置 - 安全设置 - 交易密码”，通过短信验证码重置。</p>\n"
                "<h2>还款日是哪一天？</h2>\n"
                "<p>每期还款日以您的合同约定为准，可在“我的账单”中查看每期应还金额与日期。</p>\n"
                "<p class=\"note\">客服热线：400-820-1234（工作日 9:00-18:00）</p>")},
      {QStringLiteral("repayment_notes.html"),
       htmlPage("还款说明",
                "<h1>还款说明</h1>\n"
                "<ol><li>系统将于每期还款日当天从您的默认还款卡中自动扣款，请提前存入足额款项。</li>\n"
                "<li>您也可以在“我的账单”中选择当期账单，使用银行卡在线还款。</li>\n"
                "<li>提前结清需一次性偿还剩余全部本金及当期费用，提前结清后合同终止。</li>\n"
                "<li>逾期将按合同约定收取滞纳金，并可能影响您的个人信用记录。</li></ol>\n"
                "<p class=\"note\">在线还款单笔限额以发卡银行规定为准。</p>")},
      {QStringLiteral("instructions.html"), htmlPage("使用说明",
                                                     "<h1>使用说明</h1>\n"
                                                     "<ol><li>使用手机号码注册并登录。</li>\n"
                                                     "<li>在首页浏览产品，使用计算器了解每期还款金额。</li>\n"
                                                     "<li>提交申请并预约门店，携带本人身份证到店办理。</li>\n"
                                                     "<li>审核通过后放款，按期还款即可。</li></ol>\n"
                                                     "<p>为了您的账户安全，建议开启手势密码。</p>")},
      {QStringLiteral("company.html"),
       htmlPage("Corvel介绍",
                "<h1>关于我们</h1>\n"
                "<p>Corvel 是一家专注于消费金融服务的公司，为个人客户提供安全、便捷的分期与小额信贷服务。</p>\n"
                "<p>公司在全国二十余个城市设有服务门店，以专业的风控能力与贴心的服务，帮助客户实现品质生活。</p>\n"
                "<h2>联系我们</h2>\n"
                "<p>客服热线：400-820-1234</p>\n"
                "<p>地址：上海市浦东新区张江路88号</p>")},
      {QStringLiteral("weixin.html"),
       htmlPage("关注微信平台",
                "<h1>关注微信平台</h1>\n"
                "<p>在微信中搜索公众号“Corvel金融”并关注，即可查询账单、接收还款提醒与最新活动。</p>\n"
                "<ol><li>打开微信，点击“通讯录”右上角的添加按钮。</li>\n"
                "<li>选择“公众号”，搜索“Corvel金融”。</li>\n"
                "<li>点击“关注”。</li></ol>")},
  };
  return pages;
}

}  // namespace

// Names are matched exactly, case included, and the first source that knows the name answers.
std::optional<PageContent> sandboxPage(const QString& name) {
  const auto& pages = htmlPages();
  const auto it = pages.constFind(name);
  // Every static page is UTF-8 HTML, so the type is fixed here.
  if (it != pages.constEnd()) return PageContent{"text/html; charset=utf-8", it.value()};
  if (name == QLatin1String("avatar.png"))
    return PageContent{"image/png", QByteArray(reinterpret_cast<const char*>(kAvatarPng), int(sizeof(kAvatarPng)))};
  if (name == QLatin1String("eloan.png")) {
    // The e-loan poster: 640 x 1600 pixels, taller than any screen.
    QFile poster(QStringLiteral(":/sandbox/pages/eloan.png"));
    // When the resource cannot be opened, the name falls through to the loan and bank-icon lookups
    // and ends as nothing.
    if (poster.open(QIODevice::ReadOnly)) return PageContent{"image/png", poster.readAll()};
  }
  // Loan pages are asked before bank icons, so a name both know is served as the loan page.
  if (auto loans = loans::loansPage(name)) return loans;
  if (auto icon = bankIconPage(name)) return icon;
  return std::nullopt;
}

// A notice's page: the escaped title as heading, a body chosen by the exact title text, and the
// escaped publish date.
QByteArray noticePageHtml(const QString& title, const QString& date) {
  // Extra paragraphs for two notice titles; a key must equal the notice text exactly, as seeded()
  // in SandboxMessages.cpp writes it, or the default paragraph is used.
  static const QHash<QString, QString> texts = {
      {QStringLiteral("Vurav全新上线，门店预约更便捷"),
       QStringLiteral("<p>Vurav现已支持在App内预约合作门店：选择产品、所在区域与到店日期，"
                      "输入交易密码即可完成预约，门店顾问将在1个工作日内与您联系。</p>\n"
                      "<p>预约成功后，可在“我的账户 - 我的申请”中查看预约详情或取消预约。</p>")},
      {QStringLiteral("还款方式新增银行代扣，操作指南请查看详情"),
       QStringLiteral("<ol><li>进入“我的账单”，选择合同并点击“提前结清”。</li>\n"
                      "<li>选择“预约银行代扣”，选择扣款日期与银行卡。</li>\n"
                      "<li>输入交易密码完成预约；所选银行卡将成为该合同的默认扣款银行卡。</li></ol>")},
  };
  // Table text is already HTML and goes in as it is; only the title and date, which come from the
  // caller, are escaped.
  const QString body =
      QStringLiteral("<h1>%1</h1>\n%2\n<p class=\"note\">发布日期：%3</p>")
          .arg(title.toHtmlEscaped(), texts.value(title, QStringLiteral("<p>详情请咨询客服热线 400-820-1234。</p>")),
               date.toHtmlEscaped());
  // Both parts become UTF-8 bytes, matching the charset the page declares.
  return htmlPage(title.toUtf8().constData(), body.toUtf8().constData());
}

// Maps a static-resource key to a page name; company.html and weixin.html have no key here and are
// reached only by name.
QString staticResourcePage(const QString& key) {
  static const QHash<QString, QString> keys = {
      {QStringLiteral("ZP_REG_HTML_ZCXY"), QStringLiteral("reg_agreement.html")},
      {QStringLiteral("ZP_BANK_HTML_BGXY"), QStringLiteral("bank_change_agreement.html")},
      {QStringLiteral("ZP_BANK_HTML_ZCXY"), QStringLiteral("bank_bind_agreement.html")},
      {QStringLiteral("ZP_ME_HTML_HELP"), QStringLiteral("help.html")},
      {QStringLiteral("ZP_BILL_HTML_HKSM"), QStringLiteral("repayment_notes.html")},
      {QStringLiteral("ZP_INDEX_HTML_SYSM"), QStringLiteral("instructions.html")},
      {QStringLiteral("ZP_POS_IMAGE_INDEX"), QStringLiteral("eloan.png")},
  };
  // value() gives an empty string for an unknown key, which callers can test with isEmpty().
  return keys.value(key);
}

}  // namespace sandbox
