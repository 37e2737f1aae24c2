#pragma once
// The provinces, cities and districts of the client's add-address picker,
// read from the same region tree (resources/data/pp.json, compiled into the
// sandbox as well), by which a new address is written out by name.
#include <QString>

namespace sandbox::regions {

// The region part of an address made of a province, one of its cities and
// one of that city's districts, by their codes: the three names in that
// order, without the city where it only groups districts under a
// municipality or a province ("市辖区", "县", "省直辖县级行政区划", ...), as
// an address is written ("北京市朝阳区", "四川省成都市武侯区"). Empty when
// the codes are not such a path of the tree.
QString writtenRegion(const QString& province, const QString& city, const QString& district);

}  // namespace sandbox::regions
