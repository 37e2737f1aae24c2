#pragma once
// Fetches the bytes at an address, asynchronously: the phone fetched a few
// pictures synchronously on the main thread to fill a cache; here the fetch
// runs in the background and the caller gets the bytes on a later turn of the
// event loop, with no nested event loop in between.
//
//   lumo::DataFetch::get(this, address, [this](const QByteArray& bytes) { ... });
//
// Only http and https addresses are fetched (cleartext http to loopback hosts
// only, also after a redirect); a refused address, a transport failure or the
// time-out (the form requests' 10 s) hand over empty bytes. Nothing is called
// once the owner is destroyed. The HTTP status is not examined.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace lumo {

namespace DataFetch {

using Done = std::function<void(const QByteArray& bytes)>;

void get(QObject* owner, const QString& address, Done done);

}  // namespace DataFetch

}  // namespace lumo
