// Rows of the my applications and message centre screens.
#include "tests/sweep/Sweep.h"

namespace lumo::sweep {

std::vector<Row> applicationRows() {
  return {};
}

}  // namespace lumo::sweep
