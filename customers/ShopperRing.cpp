/*
 * Only moves pointers, showing and hiding nothing: head [A] with waiting [B, C] becomes head [B]
 * with waiting [C, A].
 */
#include "customers/ShopperRing.h"

namespace customers {

platform::GameObject* rotateRing(std::vector<platform::GameObject*>& head,
                                 std::vector<platform::GameObject*>& waiting) {
  // Queued before the front is taken; otherwise a ring of one would return null.
  if (!head.empty()) waiting.push_back(head.front());
  head.clear();
  if (waiting.empty()) return nullptr;
  head.push_back(waiting.front());
  waiting.erase(waiting.begin());
  return head.front();
}

}  // namespace customers
