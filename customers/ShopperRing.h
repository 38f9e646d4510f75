// The ring of objects that the arrival schedulers release one at a time: the
// head slot (the object released last) followed by the waiting list.
#pragma once

#include <vector>

namespace platform {
class GameObject;
}

namespace customers {

/// Rotates the ring by one: the head goes to the back of `waiting`, the
/// front of `waiting` becomes the only object of `head`, which is returned
/// (null when the ring holds nothing). A ring of one object gets the same
/// object back. An empty head slot, which the scene must not allow, only
/// moves the front of `waiting` up.
platform::GameObject* rotateRing(std::vector<platform::GameObject*>& head,
                                 std::vector<platform::GameObject*>& waiting);

}  // namespace customers
