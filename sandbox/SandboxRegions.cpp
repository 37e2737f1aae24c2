#include "sandbox/SandboxRegions.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sandbox::regions {

namespace {

struct Region {
  QString name;
  QString parent;  // the code of the province of a city, of the city of a district
};

struct Tree {
  QHash<QString, Region> provinces, cities, districts;  // by code
};

// A code as the tree holds it, text or number.
QString codeOf(const QJsonValue& v) { return v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString(); }

Tree load() {
  Tree t;
  QFile file(QStringLiteral(":/sandbox/regions.json"));
  if (!file.open(QIODevice::ReadOnly)) return t;
  const QJsonArray provinces =
      QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("dataList")).toArray();
  for (const QJsonValue& p : provinces) {
    const QString pc = codeOf(p[QStringLiteral("provinceCode")]);
    t.provinces.insert(pc, {p[QStringLiteral("provinceName")].toString(), QString()});
    for (const QJsonValue& c : p[QStringLiteral("subCity")].toArray()) {
      const QString cc = codeOf(c[QStringLiteral("cityCode")]);
      t.cities.insert(cc, {c[QStringLiteral("cityName")].toString(), pc});
      for (const QJsonValue& d : c[QStringLiteral("subDistrict")].toArray())
        t.districts.insert(codeOf(d[QStringLiteral("districtCode")]),
                           {d[QStringLiteral("districtName")].toString(), cc});
    }
  }
  return t;
}

const Tree& tree() {
  static const Tree t = load();
  return t;
}

// A "city" of the tree that is no place of its own but the districts and
// counties a municipality or a province governs directly.
bool onlyGroups(const QString& cityName) {
  return cityName == u"市辖区" || cityName == u"县" || cityName.endsWith(u"直辖县级行政区划");
}

}  // namespace

QString writtenRegion(const QString& province, const QString& city, const QString& district) {
  const Tree& t = tree();
  const auto p = t.provinces.constFind(province);
  const auto c = t.cities.constFind(city);
  const auto d = t.districts.constFind(district);
  if (p == t.provinces.constEnd() || c == t.cities.constEnd() || d == t.districts.constEnd()) return {};
  if (c->parent != province || d->parent != city) return {};
  return p->name + (onlyGroups(c->name) ? QString() : c->name) + d->name;
}

}  // namespace sandbox::regions
