// Rows of the repayment, withholding and bank card screens.
#include "tests/sweep/Sweep.h"

namespace lumo::sweep {

std::vector<Row> cardRows() {
  return {};
}

}  // namespace lumo::sweep
