// Rows of the bills screens.
#include "tests/sweep/Sweep.h"

namespace lumo::sweep {

std::vector<Row> billRows() {
  return {};
}

}  // namespace lumo::sweep
