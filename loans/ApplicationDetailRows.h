#pragma once
// The rows of caption and value that the booking details share.
#include "platform/View.h"

namespace applications {
// A white row at y with a caption on the left; answers the value label.
lumo::Label* addDetailRow(QWidget* parent, double y, const QString& caption);
}  // namespace applications
