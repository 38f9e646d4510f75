#include "platform/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace platform {

MINIMART_METHODS(Collider)
MINIMART_METHODS(Rigidbody)

Collider& Collider::box(GameObject& o, glm::vec3 size, bool trigger, glm::vec3 center) {
  Collider& c = o.addComponent<Collider>();
  c.shape = ColliderShape::Box;
  c.size = size;
  c.isTrigger = trigger;
  c.center = center;
  return c;
}

Collider& Collider::sphere(GameObject& o, float radius, bool trigger, glm::vec3 center) {
  Collider& c = o.addComponent<Collider>();
  c.shape = ColliderShape::Sphere;
  c.radius = radius;
  c.isTrigger = trigger;
  c.center = center;
  return c;
}

Collider& Collider::capsule(GameObject& o, float radius, float height, bool trigger,
                            glm::vec3 center) {
  Collider& c = o.addComponent<Collider>();
  c.shape = ColliderShape::Capsule;
  c.radius = radius;
  c.height = height;
  c.isTrigger = trigger;
  c.center = center;
  return c;
}

void Collider::OnEnable() {
  engine().physics().add(*this);
}
void Collider::OnDisable() {
  engine().physics().remove(*this);
}

namespace {

struct Segment {  // a sphere is a segment of length 0
  glm::vec3 a, b;
  float r;
};

glm::vec3 maxScale(const GameObject& o) {
  glm::vec3 s = o.localScale();
  for (const GameObject* p = o.parent(); p; p = p->parent()) s *= p->localScale();
  return glm::abs(s);
}

Segment segmentOf(const Collider& c) {
  const GameObject& o = c.gameObject();
  const glm::mat4 m = o.worldMatrix();
  const glm::vec3 s = maxScale(o);
  const float rs = std::max(s.x, s.z);
  const glm::vec3 mid = glm::vec3(m * glm::vec4(c.center, 1.0f));
  if (c.shape == ColliderShape::Sphere) return {mid, mid, c.radius * std::max(rs, s.y)};
  const float r = c.radius * rs;
  const float half = std::max(0.0f, c.height * s.y * 0.5f - r);
  const glm::vec3 up = glm::normalize(glm::vec3(m * glm::vec4(0, 1, 0, 0)) + glm::vec3(1e-20f));
  return {mid - up * half, mid + up * half, r};
}

float pointBoxDistance2(glm::vec3 p, glm::vec3 mn, glm::vec3 mx) {
  const glm::vec3 q = glm::clamp(p, mn, mx);
  const glm::vec3 d = p - q;
  return glm::dot(d, d);
}

glm::vec3 segmentPoint(const Segment& s, float t) {
  return s.a + (s.b - s.a) * t;
}

/// Closest parameter on the segment to the box (the distance is convex in t).
float closestToBox(const Segment& s, glm::vec3 mn, glm::vec3 mx) {
  if (s.a == s.b) return 0.0f;
  if (s.a.x == s.b.x && s.a.z == s.b.z) {
    // A standing capsule (every walker's): only the height varies along the
    // segment, so the closest point is the one nearest the box's height range.
    const float lo = std::min(s.a.y, s.b.y), hi = std::max(s.a.y, s.b.y);
    const float from = std::max(lo, mn.y), to = std::min(hi, mx.y);
    const float y = from <= to ? from : (hi < mn.y ? hi : lo);
    return (y - s.a.y) / (s.b.y - s.a.y);
  }
  float lo = 0.0f, hi = 1.0f;
  for (int i = 0; i < 40; ++i) {
    const float m1 = lo + (hi - lo) / 3.0f, m2 = hi - (hi - lo) / 3.0f;
    if (pointBoxDistance2(segmentPoint(s, m1), mn, mx) <
        pointBoxDistance2(segmentPoint(s, m2), mn, mx))
      hi = m2;
    else
      lo = m1;
  }
  return (lo + hi) * 0.5f;
}

float segmentSegmentDistance2(const Segment& p, const Segment& q) {
  const glm::vec3 d1 = p.b - p.a, d2 = q.b - q.a, r = p.a - q.a;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= 1e-12f && e <= 1e-12f) {
    s = t = 0.0f;
  } else if (a <= 1e-12f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= 1e-12f) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2), denom = a * e - b * b;
      s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const glm::vec3 d = (p.a + d1 * s) - (q.a + d2 * t);
  return glm::dot(d, d);
}

}  // namespace

void Collider::worldBounds(glm::vec3& mn, glm::vec3& mx) const {
  const GameObject& o = gameObject();
  if (shape == ColliderShape::Box) {
    const glm::mat4 m = o.worldMatrix();
    const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    const glm::vec3 h = size * 0.5f;
    glm::vec3 ext(0.0f);
    for (int i = 0; i < 3; ++i) ext += glm::abs(glm::vec3(m[i]) * h[i]);
    mn = c - ext;
    mx = c + ext;
    return;
  }
  const Segment s = segmentOf(*this);
  mn = glm::min(s.a, s.b) - glm::vec3(s.r);
  mx = glm::max(s.a, s.b) + glm::vec3(s.r);
}

bool PhysicsWorld::overlaps(const Collider& a, const Collider& b) {
  glm::vec3 amn, amx, bmn, bmx;
  a.worldBounds(amn, amx);
  b.worldBounds(bmn, bmx);
  if (glm::any(glm::greaterThan(amn, bmx)) || glm::any(glm::greaterThan(bmn, amx))) return false;
  const bool aBox = a.shape == ColliderShape::Box, bBox = b.shape == ColliderShape::Box;
  if (aBox && bBox) return true;
  if (aBox || bBox) {
    const Collider& round = aBox ? b : a;
    const glm::vec3 mn = aBox ? amn : bmn, mx = aBox ? amx : bmx;
    const Segment s = segmentOf(round);
    const float t = closestToBox(s, mn, mx);
    return pointBoxDistance2(segmentPoint(s, t), mn, mx) <= s.r * s.r;
  }
  const Segment p = segmentOf(a), q = segmentOf(b);
  const float r = p.r + q.r;
  return segmentSegmentDistance2(p, q) <= r * r;
}

namespace {
/// Bit for bit: a field set again to its value keeps the cached shape.
template <class V>
bool same(const V& a, const V& b) {
  return std::memcmp(&a, &b, sizeof(V)) == 0;
}
}  // namespace

bool PhysicsWorld::cache(Collider& c) {
  // Most colliders stand still from step to step: this check is the common case.
  if (c.cached_ && c.cachedVersion_ == c.gameObject().worldVersion() && c.cachedShape_ == c.shape &&
      same(c.cachedCenter_, c.center) && same(c.cachedSize_, c.size) &&
      same(c.cachedRadius_, c.radius) && same(c.cachedHeight_, c.height))
    return false;
  reshape(c);
  return true;
}

void PhysicsWorld::reshape(Collider& c) {
  const GameObject& o = c.gameObject();
  if (c.shape == ColliderShape::Box) {
    c.worldBounds(c.min_, c.max_);
  } else {  // the bounds of a round shape come from its segment, worked out once
    const Segment seg = segmentOf(c);
    c.segA_ = seg.a;
    c.segB_ = seg.b;
    c.segR_ = seg.r;
    c.min_ = glm::min(seg.a, seg.b) - glm::vec3(seg.r);
    c.max_ = glm::max(seg.a, seg.b) + glm::vec3(seg.r);
  }
  c.cached_ = true;
  ++c.shapes_;
  c.cachedVersion_ = o.worldVersion();
  c.cachedShape_ = c.shape;
  c.cachedCenter_ = c.center;
  c.cachedSize_ = c.size;
  c.cachedRadius_ = c.radius;
  c.cachedHeight_ = c.height;
}

bool PhysicsWorld::overlapsCached(const Collider& a, const Collider& b) {
  if (glm::any(glm::greaterThan(a.min_, b.max_)) || glm::any(glm::greaterThan(b.min_, a.max_)))
    return false;
  const bool aBox = a.shape == ColliderShape::Box, bBox = b.shape == ColliderShape::Box;
  if (aBox && bBox) return true;
  if (aBox || bBox) {
    const Collider& round = aBox ? b : a;
    const Collider& box = aBox ? a : b;
    const Segment s{round.segA_, round.segB_, round.segR_};
    const float t = closestToBox(s, box.min_, box.max_);
    return pointBoxDistance2(segmentPoint(s, t), box.min_, box.max_) <= s.r * s.r;
  }
  const Segment p{a.segA_, a.segB_, a.segR_}, q{b.segA_, b.segB_, b.segR_};
  const float r = p.r + q.r;
  return segmentSegmentDistance2(p, q) <= r * r;
}

// ---------------------------------------------------------------------------
// The grid of colliders without a body
// ---------------------------------------------------------------------------
namespace {
constexpr float kCell = 2.0f;           ///< metres per grid cell
constexpr std::int64_t kMaxCells = 64;  ///< more than this and a collider goes in `big`
constexpr float kFarCell = 1.0e6f;      ///< cell numbers are kept within this
std::int32_t cellOf(float v) {
  const float q = v / kCell;
  if (!(q > -kFarCell)) return std::isnan(q) ? 0 : static_cast<std::int32_t>(-kFarCell);
  if (!(q < kFarCell)) return static_cast<std::int32_t>(kFarCell);
  // Rounded down: the conversion rounds towards zero, one less below zero.
  const auto toward = static_cast<std::int32_t>(q);
  return q < static_cast<float>(toward) ? toward - 1 : toward;
}
std::uint64_t cellKey(std::int32_t x, std::int32_t z) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
         static_cast<std::uint32_t>(z);
}
void dropFrom(std::vector<Collider*>& v, const Collider* c) {
  auto it = std::find(v.begin(), v.end(), c);
  if (it == v.end()) return;
  *it = v.back();
  v.pop_back();
}
}  // namespace

void PhysicsWorld::makeRoom(const std::vector<Collider*>& all) {
  colliders_.reserve(colliders_.size() + all.size());
  bodies_.reserve(bodies_.size() + all.size());
  sweep_.reserve(sweep_.size() + all.size());
  // Room for as many contacts as there are colliders (a crowd may need more).
  const std::size_t pairs = std::max<std::size_t>(256, colliders_.capacity());
  for (auto* v : {&current_, &prev_, &entered_, &seenAs_}) v->reserve(pairs);
  seen_.reserve(pairs);
  indexed_.reserve(pairs);
  std::size_t size = 16;
  while (size < 2 * pairs) size *= 2;
  if (index_.size() < size) index_.assign(size, 0);
  // The cells where each collider starts get room now, shown or not, so that
  // showing one during a frame finds its place there.
  std::unordered_map<std::uint64_t, std::size_t> wanted[2];
  std::size_t big[2] = {0, 0};
  for (Collider* c : all) {
    if (c->inWorld_ || c->gameObject().getComponentInParent<Rigidbody>()) continue;
    cache(*c);
    const int g = c->isTrigger ? 1 : 0;
    const std::int32_t x0 = cellOf(c->min_.x), x1 = cellOf(c->max_.x);
    const std::int32_t z0 = cellOf(c->min_.z), z1 = cellOf(c->max_.z);
    if ((static_cast<std::int64_t>(x1) - x0 + 1) * (static_cast<std::int64_t>(z1) - z0 + 1) >
        kMaxCells) {
      ++big[g];
      continue;
    }
    for (std::int32_t x = x0; x <= x1; ++x)
      for (std::int32_t z = z0; z <= z1; ++z) ++wanted[g][cellKey(x, z)];
  }
  for (int g = 0; g < 2; ++g) {
    Grid& grid = g ? triggers_ : solids_;
    grid.big.reserve(grid.big.size() + big[g]);
    for (const auto& [key, n] : wanted[g]) {
      auto& cell = grid.cells.at(key);
      cell.reserve(cell.size() + n);
    }
  }
}

namespace {
std::size_t cellHash(std::uint64_t key) {
  const std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h ^ (h >> 31));
}
}  // namespace

std::vector<Collider*>* PhysicsWorld::CellMap::find(std::uint64_t key) {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t h = cellHash(key) & mask; slots_[h]; h = (h + 1) & mask)
    if (keys_[slots_[h] - 1] == key) return &lists_[slots_[h] - 1];
  return nullptr;
}

std::vector<Collider*>& PhysicsWorld::CellMap::at(std::uint64_t key) {
  if (auto* cell = find(key)) return *cell;
  if (2 * (lists_.size() + 1) > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t h = cellHash(key) & mask;
  while (slots_[h]) h = (h + 1) & mask;
  keys_.push_back(key);
  lists_.emplace_back();
  slots_[h] = static_cast<std::uint32_t>(lists_.size());
  return lists_.back();
}

void PhysicsWorld::CellMap::grow() {
  slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    std::size_t h = cellHash(keys_[i]) & mask;
    while (slots_[h]) h = (h + 1) & mask;
    slots_[h] = static_cast<std::uint32_t>(i + 1);
  }
}

void PhysicsWorld::bin(Collider& c) {
  Grid& g = c.isTrigger ? triggers_ : solids_;
  c.binned_ = true;
  c.binnedTrigger_ = c.isTrigger;
  c.binnedShape_ = c.shapes_;
  c.cell0x_ = cellOf(c.min_.x);
  c.cell0z_ = cellOf(c.min_.z);
  c.cell1x_ = cellOf(c.max_.x);
  c.cell1z_ = cellOf(c.max_.z);
  const std::int64_t count = (static_cast<std::int64_t>(c.cell1x_) - c.cell0x_ + 1) *
                             (static_cast<std::int64_t>(c.cell1z_) - c.cell0z_ + 1);
  // Bounds that are not numbers cover no cell: keep them where every query sees them.
  c.binnedBig_ = count > kMaxCells || !(c.min_.x <= c.max_.x) || !(c.min_.z <= c.max_.z);
  if (c.binnedBig_) {
    g.big.push_back(&c);
    return;
  }
  for (std::int32_t x = c.cell0x_; x <= c.cell1x_; ++x)
    for (std::int32_t z = c.cell0z_; z <= c.cell1z_; ++z) g.cells.at(cellKey(x, z)).push_back(&c);
}

void PhysicsWorld::unbin(Collider& c) {
  if (!c.binned_) return;
  c.binned_ = false;
  Grid& g = c.binnedTrigger_ ? triggers_ : solids_;
  if (c.binnedBig_) {
    dropFrom(g.big, &c);
    return;
  }
  for (std::int32_t x = c.cell0x_; x <= c.cell1x_; ++x)
    for (std::int32_t z = c.cell0z_; z <= c.cell1z_; ++z) {
      if (auto* cell = g.cells.find(cellKey(x, z))) dropFrom(*cell, &c);
    }
}

template <class F>
void PhysicsWorld::query(Grid& grid, glm::vec3 mn, glm::vec3 mx, F&& f) {
  const std::uint64_t visit = ++visits_;
  auto meet = [&](Collider* c) {
    if (c->visit_ == visit) return;
    c->visit_ = visit;
    f(*c);
  };
  for (Collider* c : grid.big) meet(c);
  if (grid.cells.empty()) return;
  const std::int32_t x0 = cellOf(mn.x), x1 = cellOf(mx.x), z0 = cellOf(mn.z), z1 = cellOf(mx.z);
  if (!(mn.x <= mx.x) || !(mn.z <= mx.z) ||
      (static_cast<std::int64_t>(x1) - x0 + 1) * (static_cast<std::int64_t>(z1) - z0 + 1) >
          kMaxCells) {
    for (auto& cell : grid.cells.lists())  // a huge or broken body: meet everything
      for (Collider* c : cell) meet(c);
    return;
  }
  for (std::int32_t x = x0; x <= x1; ++x)
    for (std::int32_t z = z0; z <= z1; ++z) {
      if (auto* cell = grid.cells.find(cellKey(x, z)))
        for (Collider* c : *cell) meet(c);
    }
}

// ---------------------------------------------------------------------------
// Membership
// ---------------------------------------------------------------------------
void PhysicsWorld::add(Collider& c) {
  if (c.inWorld_) return;
  c.inWorld_ = true;
  c.epoch_ = ++epochCounter_;
  c.body_ = c.gameObject().getComponentInParent<Rigidbody>();
  colliders_.push_back(&c);
  if (c.body_) {
    bodies_.push_back(&c);
    sweep_.push_back(&c);
  } else {
    cache(c);
    bin(c);
  }
}

void PhysicsWorld::remove(Collider& c) {
  if (!c.inWorld_) return;
  c.inWorld_ = false;  // its pairs are dropped silently at the next detect
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
  if (c.body_) {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &c), bodies_.end());
    sweep_.erase(std::remove(sweep_.begin(), sweep_.end(), &c), sweep_.end());
  }
  unbin(c);
  current_.erase(std::remove_if(current_.begin(), current_.end(),
                                [&](const Pair& p) { return p.a == &c || p.b == &c; }),
                 current_.end());
}

void PhysicsWorld::send(int kind, Collider& self, Collider& other) {
  GameObject& so = self.gameObject();
  GameObject& oo = other.gameObject();
  // The components the object has now, by place (a handler may hide objects
  // or add components; an object never loses one while it lives).
  const auto& parts = so.components();
  for (std::size_t i = 0, n = parts.size(); i < n; ++i) {
    Behaviour* c = parts[i].get();
    if (!c->isLive()) continue;
    if (kind == 0)
      c->OnTriggerEnter(oo);
    else if (kind == 1)
      c->OnTriggerStay(oo);
    else
      c->OnTriggerExit(oo);
  }
}

// ---------------------------------------------------------------------------
// Detection
// ---------------------------------------------------------------------------
void PhysicsWorld::consider(Collider& a, Collider& b) {
  if (!a.isTrigger && !b.isTrigger) return;
  if (&a.gameObject() == &b.gameObject()) return;
  if (b.body_ && b.body_ == a.body_) return;
  if (!overlapsCached(a, b)) return;
  Collider* lo = a.serial_ < b.serial_ ? &a : &b;
  Collider* hi = a.serial_ < b.serial_ ? &b : &a;
  const Pair p{lo, hi, lo->serial_, hi->serial_, lo->epoch_, hi->epoch_};
  if (const std::uint32_t k = findPrevious(p.serialA, p.serialB)) {
    seen_[k - 1] = 1;
    seenAs_[k - 1] = p;
  } else {
    entered_.push_back(p);
  }
}

namespace {
std::size_t pairHash(std::uint64_t a, std::uint64_t b) {
  std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(h ^ (h >> 29));
}
}  // namespace

void PhysicsWorld::indexPrevious() {
  const std::size_t n = prev_.size();
  std::size_t size = 16;
  while (size < 2 * n) size *= 2;
  if (index_.size() < size) {
    index_.assign(size, 0);  // it keeps its largest size
  } else {
    // Only the slots the last step filled are emptied, not the whole table.
    for (const std::uint32_t h : indexed_) index_[h] = 0;
  }
  indexed_.clear();
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t h = pairHash(prev_[i].serialA, prev_[i].serialB) & mask;
    while (index_[h]) h = (h + 1) & mask;
    index_[h] = static_cast<std::uint32_t>(i + 1);
    indexed_.push_back(static_cast<std::uint32_t>(h));
  }
  seen_.assign(n, 0);
  seenAs_.resize(n);
}

std::uint32_t PhysicsWorld::findPrevious(std::uint64_t a, std::uint64_t b) const {
  const std::size_t mask = index_.size() - 1;
  for (std::size_t h = pairHash(a, b) & mask; index_[h]; h = (h + 1) & mask) {
    const Pair& p = prev_[index_[h] - 1];
    if (p.serialA == a && p.serialB == b) return index_[h];
  }
  return 0;
}

void PhysicsWorld::detect() {
  if (bodies_.empty() && current_.empty()) return;  // no body, no contact
  // Last step's contacts (less any that were switched off since) are looked
  // up by the overlaps found now.
  prev_.swap(current_);
  current_.clear();
  entered_.clear();
  indexPrevious();
  // Shapes that moved since the last step are worked out again; a collider
  // without a body that moved changes cells.
  for (Collider* c : colliders_) {
    cache(*c);
    if (c->body_ || (c->binnedShape_ == c->shapes_ && c->binnedTrigger_ == c->isTrigger)) continue;
    if (c->binnedTrigger_ != c->isTrigger || c->cell0x_ != cellOf(c->min_.x) ||
        c->cell0z_ != cellOf(c->min_.z) || c->cell1x_ != cellOf(c->max_.x) ||
        c->cell1z_ != cellOf(c->max_.z)) {
      unbin(*c);
      bin(*c);
    }
    c->binnedShape_ = c->shapes_;
  }
  // Bodies against the colliders without one, through the grid (a solid body
  // only meets triggers)...
  for (Collider* a : bodies_) {
    query(triggers_, a->min_, a->max_, [&](Collider& b) { consider(*a, b); });
    if (a->isTrigger) query(solids_, a->min_, a->max_, [&](Collider& b) { consider(*a, b); });
  }
  // ...and against each other: sorted by the low x of their bounds (nearly
  // sorted from the last step already), each meets those that start before
  // it ends.
  for (std::size_t i = 1; i < sweep_.size(); ++i)
    for (std::size_t j = i; j > 0 && sweep_[j]->min_.x < sweep_[j - 1]->min_.x; --j)
      std::swap(sweep_[j], sweep_[j - 1]);
  for (std::size_t i = 0; i < sweep_.size(); ++i) {
    Collider& a = *sweep_[i];
    for (std::size_t j = i + 1; j < sweep_.size() && !(sweep_[j]->min_.x > a.max_.x); ++j)
      consider(a, *sweep_[j]);
  }
  std::sort(entered_.begin(), entered_.end());
  // The events in the order of the pairs: last step's contacts (each staying,
  // or ended when not seen) merged with the new ones. Events may hide objects
  // and switch colliders off: a pair is only reported while both sides are alive.
  const std::vector<Pair>& previous = prev_;
  std::size_t i = 0, j = 0;
  while (i < previous.size() || j < entered_.size()) {
    if (j == entered_.size() || (i < previous.size() && previous[i] < entered_[j])) {
      const std::size_t k = i++;
      if (!seen_[k]) {
        const Pair p = previous[k];
        if (alive(p)) {
          send(2, *p.a, *p.b);
          if (alive(p)) send(2, *p.b, *p.a);
        }
        continue;
      }
      // Still overlapping; a side switched off and on again since is a fresh enter.
      const Pair p = seenAs_[k];
      const bool same = previous[k].epochA == p.epochA && previous[k].epochB == p.epochB;
      if (alive(p)) {
        current_.push_back(p);
        send(same ? 1 : 0, *p.a, *p.b);
        if (alive(p)) send(same ? 1 : 0, *p.b, *p.a);
      }
    } else {
      const Pair p = entered_[j++];
      if (alive(p)) {
        current_.push_back(p);
        send(0, *p.a, *p.b);
        if (alive(p)) send(0, *p.b, *p.a);
      }
    }
  }
  // Drop pairs whose colliders went away during the events; the merge kept
  // the order, so the list stays sorted.
  current_.erase(
      std::remove_if(current_.begin(), current_.end(), [&](const Pair& p) { return !alive(p); }),
      current_.end());
}

void PhysicsWorld::resolvePenetration(GameObject& body) {
  for (const auto& comp : body.components()) {
    auto* self = dynamic_cast<Collider*>(comp.get());
    if (!self || !self->inWorld_ || self->isTrigger || self->shape == ColliderShape::Box) continue;
    for (Collider* solid : colliders_) {
      if (solid->isTrigger || &solid->gameObject() == &body || solid->shape != ColliderShape::Box)
        continue;
      if (solid->body_ && solid->body_ == self->body_) continue;
      cache(*solid);  // a solid that has not moved keeps its bounds
      const glm::vec3 mn = solid->min_, mx = solid->max_;
      const Segment s = segmentOf(*self);
      const float t = closestToBox(s, mn, mx);
      const glm::vec3 p = segmentPoint(s, t);
      const glm::vec3 q = glm::clamp(p, mn, mx);
      glm::vec3 d = p - q;
      d.y = 0.0f;
      const float dist = glm::length(d);
      if (dist >= s.r) continue;
      glm::vec3 push;
      if (dist > 1e-6f) {
        push = d / dist * (s.r - dist);
      } else {
        // Centre inside the box: leave by the nearest horizontal face.
        const float left = p.x - mn.x, right = mx.x - p.x, back = p.z - mn.z, front = mx.z - p.z;
        const float m = std::min({left, right, back, front});
        if (m == left)
          push = {-(left + s.r), 0, 0};
        else if (m == right)
          push = {right + s.r, 0, 0};
        else if (m == back)
          push = {0, 0, -(back + s.r)};
        else
          push = {0, 0, front + s.r};
      }
      body.setPosition(body.position() + push);
    }
  }
}

}  // namespace platform
