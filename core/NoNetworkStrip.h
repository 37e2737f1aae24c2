#pragma once
// The no-network strip: a 50-point dark strip right under the navigation bar
// saying that the network request failed, shown by the home page, the e-loan
// page and the my-account page while the network is down.
//
// Usage (the screen keeps the strip it shows as `NoneNetView`):
//
//   NoneNetView = NoNetworkStrip::show(view());   // network lost
//   NoNetworkStrip::remove(view());               // network back
//
// Look: frame (0, 64, screen width, 50), black at alpha 0.6; the picture
// "wwl" 40 x 40 at (10, 5); the text "网络请求失败，请检查您的网络设置" in
// white Arial 15 at (60, 15, 240, 20); over all of it a button the size of
// the strip, black at alpha 0.3, with no action: it keeps taps from reaching
// what lies under the strip.
//
// Rules it keeps: one strip per root view at most (showing it again while it
// is shown answers the strip already there); remove takes it off and does
// nothing when there is none; a null view does nothing.
#include "platform/views/View.h"

class NoNetworkStrip : public lumo::View {
  Q_OBJECT
 public:
  static NoNetworkStrip* show(QWidget* rootView);
  static void remove(QWidget* rootView);
  // The strip on a root view, nullptr when none.
  static NoNetworkStrip* shownIn(QWidget* rootView);

  static QString text();

 private:
  explicit NoNetworkStrip(QWidget* rootView);
};
