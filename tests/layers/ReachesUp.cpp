// Compiled by the layering check against the include roots of two layers:
// customers may include checkout, so this compiles in the customers root; in
// the checkout root the same line must not resolve.
#include "checkout/CustomerSide.h"
#include "customers/TableStopper.h"

int reachesUp() {
  return 0;
}
