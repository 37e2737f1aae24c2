#pragma once
// Fetches the bytes at an address (GET) without blocking the event loop and
// hands them to a callback on a later turn: the bytes of an answer with status
// 2xx, or empty bytes for anything else (refused address, transport failure,
// time-out, another status). Only addresses the transport allows are fetched
// (https anywhere, http to loopback hosts), also after a redirect; others
// answer empty at once (on a later turn). Nothing is called back once the
// context is gone, and its end aborts the fetch.
//
// Screens that keep a picture's bytes for later (the response cache) use it
// in place of a blocking fetch: waiting on the main thread would stall the
// screen, and a nested event loop would let other events run in between.
#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <functional>

namespace lumo {

void fetchBytes(QObject* context, const QUrl& url, std::function<void(const QByteArray&)> done, int timeoutMs = 10000);

}  // namespace lumo
