#pragma once
// The no-network strip under the navigation bar.
#include <QWidget>

#include "platform/View.h"

namespace NoNetworkStrip {
lumo::View* showOn(QWidget* host);
void removeFrom(QWidget* host);
int countOn(QWidget* host);
}  // namespace NoNetworkStrip
