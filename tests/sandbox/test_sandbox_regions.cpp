// New addresses are named from the client's own region tree: any province,
// city and district the add-address picker offers keeps its names.
#include <QFile>

#include "sandbox/SandboxCustomers.h"
#include "sandbox/SandboxRegions.h"
#include "tests/sandbox/SandboxCalls.h"

namespace {
const QString kWangUi = QString::number(sandbox::kWangId);
}  // namespace

class SandboxRegionsTest : public SandboxCallTest {};

TEST_F(SandboxRegionsTest, ANewAddressIsWrittenWithItsProvinceCityAndDistrict) {
  struct Case {
    const char *province, *city, *district;
    int result;
    const char* message;
    const char* written;  // the address listed after it, when it was taken
  } cases[] = {
      {"510000", "510100", "510107", 0, "添加成功", "四川省成都市武侯区科华北路65号"},
      {"440000", "440300", "440303", 0, "添加成功", "广东省深圳市罗湖区科华北路65号"},
      {"650000", "654000", "654002", 0, "添加成功", "新疆维吾尔自治区伊犁哈萨克自治州伊宁市科华北路65号"},
      // A municipality's districts and a province's directly governed
      // cities are written without the grouping between.
      {"110000", "110100", "110105", 0, "添加成功", "北京市朝阳区科华北路65号"},
      {"500000", "500200", "500229", 0, "添加成功", "重庆市城口县科华北路65号"},
      {"420000", "429000", "429004", 0, "添加成功", "湖北省仙桃市科华北路65号"},
      // Codes that are no path of the tree are refused, and nothing is kept.
      {"510000", "510100", "110105", 1, "省市区信息有误", nullptr},  // a district of another city
      {"110000", "510100", "510107", 1, "省市区信息有误", nullptr},  // a city of another province
      {"510000", "510100", "510199", 1, "省市区信息有误", nullptr},  // no such district
      {"510100", "510100", "510107", 1, "省市区信息有误", nullptr},  // a city for the province
  };
  for (const Case& c : cases) {
    server.resetState();
    const std::string name = std::string(c.province) + "/" + c.city + "/" + c.district;
    const QJsonObject a = call("AddCustomerAddress",
                               fields({{"province", c.province},
                                       {"city", c.city},
                                       {"district", c.district},
                                       {"street", QStringLiteral("科华北路65号")}}),
                               kWangUi);
    EXPECT_EQ(a.value("result").toInt(-1), c.result) << name;
    EXPECT_EQ(a.value("message").toString(), QString::fromUtf8(c.message)) << name;
    const QJsonArray items = call("FindCustomerAddressList", {}, kWangUi).value("items").toArray();
    if (!c.written) {
      EXPECT_TRUE(items.isEmpty()) << name;
      continue;
    }
    ASSERT_EQ(items.size(), 1) << name;
    EXPECT_EQ(items[0]["address"].toString(), QString::fromUtf8(c.written)) << name;
    EXPECT_EQ(items[0]["default"].toInt(-1), 0) << name;
  }
}

// Every district of the tree the client reads is named, with its province's
// and its own name, so the client can offer no region the sandbox drops.
TEST(SandboxRegions, EveryDistrictOfTheClientsTreeIsNamed) {
  QFile file(QStringLiteral(":/data/pp.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonArray provinces = QJsonDocument::fromJson(file.readAll()).object().value("dataList").toArray();
  ASSERT_EQ(provinces.size(), 31);
  int districts = 0;
  for (const QJsonValue& p : provinces)
    for (const QJsonValue& c : p["subCity"].toArray())
      for (const QJsonValue& d : c["subDistrict"].toArray()) {
        ++districts;
        const QString written = sandbox::regions::writtenRegion(p["provinceCode"].toString(), c["cityCode"].toString(),
                                                                d["districtCode"].toString());
        const QString province = p["provinceName"].toString(), city = c["cityName"].toString(),
                      district = d["districtName"].toString();
        const bool grouping = city == u"市辖区" || city == u"县" || city.endsWith(u"直辖县级行政区划");
        EXPECT_EQ(written, province + (grouping ? QString() : city) + district)
            << d["districtCode"].toString().toStdString();
      }
  EXPECT_EQ(districts, 3056);
}
