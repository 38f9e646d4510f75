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
bool same(float a, float b) {
  std::uint32_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}
bool same(glm::vec3 a, glm::vec3 b) {
  return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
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
  // A shape worked out anew outside a detection (a push, a query) is
  // looked at in the next one.
  if (c.inWorld_ && !c.listedMoved_) c.engine().physics().listMoved(c);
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
/// The bodies' cells: about a walker's size. A body whose bounds are wider
/// than kBodyFit on the ground is kept apart and met by every query.
constexpr float kBodyCell = 1.25f;
constexpr float kBodyFit = 1.2f;
constexpr std::int64_t kMaxBodyCells = 256;
std::int32_t cellOf(float v, float cell = kCell) {
  const float q = v * (1.0f / cell);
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

PhysicsWorld::PhysicsWorld() {
  for (auto& b : buckets_) b.assign(1024, nullptr);
}

void PhysicsWorld::makeRoom(const std::vector<Collider*>& all) {
  colliders_.reserve(colliders_.size() + all.size());
  bodies_.reserve(bodies_.size() + all.size());
  for (auto& big : bodyBig_) big.reserve(big.size() + all.size());
  dirty_.reserve(colliders_.capacity());
  moved_.reserve(colliders_.capacity());
  listeners_.reserve(colliders_.capacity());
  // Room for as many contacts as there are colliders (a crowd may need more).
  const std::size_t pairs = std::max<std::size_t>(256, 2 * colliders_.capacity());
  links_.reserve(pairs);
  due_.reserve(pairs);
  while (table_.size() < 2 * pairs) growTable();
  // The cells where each collider starts get room now, shown or not, so that
  // showing one during a frame finds its place there.
  std::unordered_map<std::uint64_t, std::size_t> wanted[4];
  std::size_t big[4] = {0, 0, 0, 0};
  for (Collider* c : all) {
    if (c->inWorld_ || c->gameObject().getComponentInParent<Rigidbody>()) continue;
    cache(*c);
    const int g = (c->isTrigger ? 2 : 0) + (c->gameObject().hears_ != 0 ? 1 : 0);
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
  for (int g = 0; g < 4; ++g) {
    Grid& grid = grids_[g / 2][g % 2];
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
  c.binnedLoud_ = c.gameObject().hears_ != 0;
  Grid& g = grids_[c.isTrigger][c.binnedLoud_];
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
  Grid& g = grids_[c.binnedTrigger_][c.binnedLoud_];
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
void PhysicsWorld::query(Grid* const* grids, int count, glm::vec3 mn, glm::vec3 mx, F&& f) {
  const std::uint64_t visit = ++visits_;
  auto meet = [&](Collider* c) {
    if (c->visit_ == visit) return;
    c->visit_ = visit;
    f(*c);
  };
  bool cells = false;
  for (int g = 0; g < count; ++g) {
    for (Collider* c : grids[g]->big) meet(c);
    cells = cells || !grids[g]->cells.empty();
  }
  if (!cells) return;
  const std::int32_t x0 = cellOf(mn.x), x1 = cellOf(mx.x), z0 = cellOf(mn.z), z1 = cellOf(mx.z);
  if (!(mn.x <= mx.x) || !(mn.z <= mx.z) ||
      (static_cast<std::int64_t>(x1) - x0 + 1) * (static_cast<std::int64_t>(z1) - z0 + 1) >
          kMaxCells) {
    for (int g = 0; g < count; ++g)
      for (auto& cell : grids[g]->cells.lists())  // a huge or broken body: meet everything
        for (Collider* c : cell) meet(c);
    return;
  }
  for (int g = 0; g < count; ++g) {
    CellMap& map = grids[g]->cells;
    if (map.empty()) continue;
    for (std::int32_t x = x0; x <= x1; ++x)
      for (std::int32_t z = z0; z <= z1; ++z) {
        if (auto* cell = map.find(cellKey(x, z)))
          for (Collider* c : *cell) meet(c);
      }
  }
}

// ---------------------------------------------------------------------------
// The grid of colliders with a body
// ---------------------------------------------------------------------------
void PhysicsWorld::binBody(Collider& c) {
  c.bodyBinned_ = true;
  c.bodyTable_ = tableOf(c, c.gameObject().hears_ != 0);
  ++tableSize_[c.bodyTable_];
  const glm::vec3 ext = c.max_ - c.min_;
  // Bounds that are not numbers fit no cell either.
  c.bodyBig_ = !(ext.x <= kBodyFit) || !(ext.z <= kBodyFit);
  if (c.bodyBig_) {
    bodyBig_[c.bodyTable_].push_back(&c);
    return;
  }
  c.bodyX_ = cellOf(c.min_.x, kBodyCell);
  c.bodyZ_ = cellOf(c.min_.z, kBodyCell);
  auto& buckets = buckets_[c.bodyTable_];
  Collider*& head = buckets[cellHash(cellKey(c.bodyX_, c.bodyZ_)) & (buckets.size() - 1)];
  c.cellPrev_ = nullptr;
  c.cellNext_ = head;
  if (head) head->cellPrev_ = &c;
  head = &c;
}

void PhysicsWorld::unbinBody(Collider& c) {
  if (!c.bodyBinned_) return;
  c.bodyBinned_ = false;
  --tableSize_[c.bodyTable_];
  if (c.bodyBig_) {
    dropFrom(bodyBig_[c.bodyTable_], &c);
    return;
  }
  if (c.cellPrev_) {
    c.cellPrev_->cellNext_ = c.cellNext_;
  } else {
    auto& buckets = buckets_[c.bodyTable_];
    buckets[cellHash(cellKey(c.bodyX_, c.bodyZ_)) & (buckets.size() - 1)] = c.cellNext_;
  }
  if (c.cellNext_) c.cellNext_->cellPrev_ = c.cellPrev_;
  c.cellPrev_ = c.cellNext_ = nullptr;
}

template <class F>
void PhysicsWorld::queryBodies(glm::vec3 mn, glm::vec3 mx, unsigned tables, F&& f) {
  // A body that meets the bounds has its low corner at most one fitting
  // width below them.
  const std::int32_t x0 = cellOf(mn.x - kBodyCell, kBodyCell), x1 = cellOf(mx.x, kBodyCell);
  const std::int32_t z0 = cellOf(mn.z - kBodyCell, kBodyCell), z1 = cellOf(mx.z, kBodyCell);
  const bool everyBody =
      !(mn.x <= mx.x) || !(mn.z <= mx.z) ||
      (static_cast<std::int64_t>(x1) - x0 + 1) * (static_cast<std::int64_t>(z1) - z0 + 1) >
          kMaxBodyCells;
  for (unsigned t = 0; t < 4; ++t) {
    if (!(tables & (1u << t)) || tableSize_[t] == 0) continue;
    for (Collider* c : bodyBig_[t]) f(*c);
    if (everyBody) {  // a huge or broken shape: meet every body
      for (Collider* c : bodies_)
        if (c->bodyBinned_ && !c->bodyBig_ && c->bodyTable_ == t) f(*c);
      continue;
    }
    const auto& buckets = buckets_[t];
    const std::size_t mask = buckets.size() - 1;
    for (std::int32_t x = x0; x <= x1; ++x)
      for (std::int32_t z = z0; z <= z1; ++z)
        for (Collider* c = buckets[cellHash(cellKey(x, z)) & mask]; c; c = c->cellNext_)
          if (c->bodyX_ == x && c->bodyZ_ == z) f(*c);
  }
}

// ---------------------------------------------------------------------------
// Membership
// ---------------------------------------------------------------------------
void PhysicsWorld::add(Collider& c) {
  if (c.inWorld_) return;
  c.inWorld_ = true;
  c.epoch_ = ++epochCounter_;
  c.fresh_ = true;
  c.links_ = Collider::kNoLink;
  c.body_ = c.gameObject().getComponentInParent<Rigidbody>();
  ++c.gameObject().physicsColliders_;
  colliders_.push_back(&c);
  if (!c.listedMoved_) listMoved(c);
  cache(c);
  if (c.body_) {
    bodies_.push_back(&c);
    binBody(c);
  } else {
    bin(c);
  }
}

void PhysicsWorld::remove(Collider& c) {
  if (!c.inWorld_) return;
  c.inWorld_ = false;  // events already listed for its pairs are not sent
  --c.gameObject().physicsColliders_;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
  if (c.listedMoved_) {
    dropFrom(moved_, &c);
    c.listedMoved_ = false;
  }
  if (c.listening_) {
    dropFrom(listeners_, &c);
    c.listening_ = false;
  }
  if (c.body_) {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &c), bodies_.end());
    unbinBody(c);
  }
  unbin(c);
  dropLinks(c);
}

void PhysicsWorld::listMoved(Collider& c) {
  c.listedMoved_ = true;
  moved_.push_back(&c);
}

void PhysicsWorld::moved(GameObject& o) {
  std::uint16_t left = o.physicsColliders_;  // the colliders in the world, found by their flag
  for (const auto& part : o.components()) {
    if (!part->collider_) continue;
    auto& c = static_cast<Collider&>(*part);
    if (!c.inWorld_) continue;
    if (!c.listedMoved_) listMoved(c);
    if (--left == 0) return;
  }
}

// ---------------------------------------------------------------------------
// The contacts
// ---------------------------------------------------------------------------
namespace {
std::size_t pairHash(std::uint64_t a, std::uint64_t b) {
  std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<std::size_t>(h ^ (h >> 29));
}
}  // namespace

void PhysicsWorld::growTable() {
  table_.assign(std::max<std::size_t>(64, 2 * table_.size()), 0);
  const std::size_t mask = table_.size() - 1;
  for (std::uint32_t i = 0; i < links_.size(); ++i) {
    const Link& l = links_[i];
    if (!l.pair.a) continue;  // a free one
    std::size_t h = pairHash(l.pair.serialA, l.pair.serialB) & mask;
    while (table_[h]) h = (h + 1) & mask;
    table_[h] = i + 1;
  }
}

std::uint32_t PhysicsWorld::findLink(std::uint64_t a, std::uint64_t b) const {
  const std::size_t mask = table_.size() - 1;
  for (std::size_t h = pairHash(a, b) & mask; table_[h]; h = (h + 1) & mask) {
    const Pair& p = links_[table_[h] - 1].pair;
    if (p.serialA == a && p.serialB == b) return table_[h] - 1;
  }
  return Collider::kNoLink;
}

void PhysicsWorld::found(Collider& a, Collider& b) {
  Collider& lo = a.serial_ < b.serial_ ? a : b;
  Collider& hi = a.serial_ < b.serial_ ? b : a;
  if (const std::uint32_t k = findLink(lo.serial_, hi.serial_); k != Collider::kNoLink) {
    links_[k].seen = pass_;
    return;
  }
  if (2 * (linkCount_ + 1) > table_.size()) growTable();
  std::uint32_t k = freeLink_;
  if (k != Collider::kNoLink) {
    freeLink_ = links_[k].next[0];
  } else {
    k = static_cast<std::uint32_t>(links_.size());
    links_.emplace_back();
  }
  Link& l = links_[k];
  l.pair = {&lo, &hi, lo.serial_, hi.serial_, lo.epoch_, hi.epoch_};
  l.seen = l.born = pass_;
  l.listed = 0;
  // First in the lists of both.
  Collider* sides[2] = {&lo, &hi};
  for (int s = 0; s < 2; ++s) {
    Collider& c = *sides[s];
    l.prev[s] = Collider::kNoLink;
    l.next[s] = c.links_;
    if (c.links_ != Collider::kNoLink) {
      Link& n = links_[c.links_];
      n.prev[n.pair.a == &c ? 0 : 1] = k;
    }
    c.links_ = k;
  }
  ++linkCount_;
  const std::size_t mask = table_.size() - 1;
  std::size_t h = pairHash(lo.serial_, hi.serial_) & mask;
  while (table_[h]) h = (h + 1) & mask;
  table_[h] = k + 1;
  due_.push_back({l.pair, Event::Enter});
}

void PhysicsWorld::dropLink(std::uint32_t k) {
  Link& l = links_[k];
  Collider* sides[2] = {l.pair.a, l.pair.b};
  for (int s = 0; s < 2; ++s) {
    Collider& c = *sides[s];
    if (l.prev[s] != Collider::kNoLink) {
      Link& p = links_[l.prev[s]];
      p.next[p.pair.a == &c ? 0 : 1] = l.next[s];
    } else {
      c.links_ = l.next[s];
    }
    if (l.next[s] != Collider::kNoLink) {
      Link& n = links_[l.next[s]];
      n.prev[n.pair.a == &c ? 0 : 1] = l.prev[s];
    }
  }
  // Out of the hash; the entries after it in its run move up where they may.
  const std::size_t mask = table_.size() - 1;
  std::size_t h = pairHash(l.pair.serialA, l.pair.serialB) & mask;
  while (table_[h] != k + 1) h = (h + 1) & mask;
  for (std::size_t next = (h + 1) & mask; table_[next]; next = (next + 1) & mask) {
    const Pair& p = links_[table_[next] - 1].pair;
    const std::size_t home = pairHash(p.serialA, p.serialB) & mask;
    // Moves up unless its home lies after the hole (cyclically) up to it.
    if (((next - home) & mask) >= ((next - h) & mask)) {
      table_[h] = table_[next];
      h = next;
    }
  }
  table_[h] = 0;
  l.pair.a = l.pair.b = nullptr;
  l.next[0] = freeLink_;
  freeLink_ = k;
  --linkCount_;
}

void PhysicsWorld::dropLinks(Collider& c) {
  while (c.links_ != Collider::kNoLink) dropLink(c.links_);
}

void PhysicsWorld::send(Event kind, Collider& self, Collider& other) {
  GameObject& so = self.gameObject();
  GameObject& oo = other.gameObject();
  // The components the object has now, by place (a handler may hide objects
  // or add components; an object never loses one while it lives).
  const auto& parts = so.components();
  for (std::size_t i = 0, n = parts.size(); i < n; ++i) {
    Behaviour* c = parts[i].get();
    if (!c->isLive()) continue;
    if (kind == Event::Enter)
      c->OnTriggerEnter(oo);
    else if (kind == Event::Stay)
      c->OnTriggerStay(oo);
    else
      c->OnTriggerExit(oo);
  }
}

// ---------------------------------------------------------------------------
// Detection
// ---------------------------------------------------------------------------
bool PhysicsWorld::pairable(const Collider& a, const Collider& b) {
  return (a.isTrigger || b.isTrigger) && &a.gameObject() != &b.gameObject() &&
         !(b.body_ && b.body_ == a.body_) && (a.detectedHears_ | b.detectedHears_) != 0;
}

void PhysicsWorld::detect() {
  if (bodies_.empty() && linkCount_ == 0) return;  // no body, no contact
  ++pass_;
  due_.clear();
  dirty_.clear();
  // What changed since the last detection: colliders that joined, moved
  // (their objects say so), switched between solid and trigger, or whose
  // objects came to hear other events. A collider at rest is not looked at.
  for (Collider* c : colliders_)
    if (c->isTrigger != c->detectedTrigger_ && !c->listedMoved_) listMoved(*c);
  for (Collider* c : moved_) {
    cache(*c);  // while still listed, so that working the shape out does not list it again
    c->listedMoved_ = false;
    const std::uint8_t hears = c->gameObject().hears_;
    if (!c->fresh_ && c->detectedShape_ == c->shapes_ && c->detectedTrigger_ == c->isTrigger &&
        c->detectedHears_ == hears)
      continue;
    c->fresh_ = false;
    c->detectedShape_ = c->shapes_;
    c->detectedTrigger_ = c->isTrigger;
    c->detectedHears_ = hears;
    if ((hears & Behaviour::kHearsStay) && !c->listening_) {
      c->listening_ = true;
      listeners_.push_back(c);
    }
    c->dirty_ = true;
    dirty_.push_back(c);
    // A collider without a body that moved changes cells, one with a body may too.
    if (c->body_) {
      if (c->bodyBig_ || c->bodyTable_ != tableOf(*c, hears != 0) ||
          !(c->max_.x - c->min_.x <= kBodyFit) || !(c->max_.z - c->min_.z <= kBodyFit) ||
          c->bodyX_ != cellOf(c->min_.x, kBodyCell) || c->bodyZ_ != cellOf(c->min_.z, kBodyCell)) {
        unbinBody(*c);
        binBody(*c);
      }
      continue;
    }
    if (c->binnedShape_ == c->shapes_ && c->binnedTrigger_ == c->isTrigger &&
        c->binnedLoud_ == (hears != 0))
      continue;
    if (c->binnedTrigger_ != c->isTrigger || c->binnedLoud_ != (hears != 0) ||
        c->cell0x_ != cellOf(c->min_.x) || c->cell0z_ != cellOf(c->min_.z) ||
        c->cell1x_ != cellOf(c->max_.x) || c->cell1z_ != cellOf(c->max_.z)) {
      unbin(*c);
      bin(*c);
    }
    c->binnedShape_ = c->shapes_;
  }
  moved_.clear();
  // Each changed collider against what its bounds meet: a body against the
  // volumes without one (a solid body only against triggers) and the other
  // bodies, a collider without a body against the bodies. A pair of two
  // changed ones is tested once, from the one made first.
  for (Collider* d : dirty_) {
    auto test = [&](Collider& x) {
      if (x.dirty_ && x.serial_ < d->serial_) return;
      if (!pairable(*d, x)) return;
      ++pairTests_;
      if (overlapsCached(*d, x)) found(*d, x);
    };
    const bool loud = d->detectedHears_ != 0;
    if (d->body_) {
      Grid* grids[4];
      int n = 0;
      for (int trigger = 1; trigger >= (d->isTrigger ? 0 : 1); --trigger) {
        grids[n++] = &grids_[trigger][1];
        if (loud) grids[n++] = &grids_[trigger][0];
      }
      query(grids, n, d->min_, d->max_, test);
    }
    // Of the bodies, a solid meets only triggers, a silent one only heard ones.
    unsigned tables = 0;
    for (unsigned t = 0; t < 4; ++t)
      if ((d->isTrigger || (t & 2)) && (loud || (t & 1))) tables |= 1u << t;
    queryBodies(d->min_, d->max_, tables, test);
  }
  // The contacts of changed colliders not found again have ended; those
  // between two unchanged ones stand as they were.
  for (Collider* d : dirty_) {
    for (std::uint32_t k = d->links_; k != Collider::kNoLink;) {
      const Link& l = links_[k];
      const std::uint32_t next = l.next[l.pair.a == d ? 0 : 1];
      if (l.seen != pass_) {
        due_.push_back({l.pair, Event::Exit});
        dropLink(k);
      }
      k = next;
    }
  }
  for (Collider* d : dirty_) d->dirty_ = false;
  // Continuing contacts matter only to objects that hear stays.
  for (Collider* c : listeners_) {
    for (std::uint32_t k = c->links_; k != Collider::kNoLink;) {
      Link& l = links_[k];
      k = l.next[l.pair.a == c ? 0 : 1];
      if (l.born == pass_ || l.listed == pass_) continue;
      l.listed = pass_;
      due_.push_back({l.pair, Event::Stay});
    }
  }
  // The events in the order of the pairs. Events may hide objects and switch
  // colliders off: a pair is only reported while both sides are alive.
  std::sort(due_.begin(), due_.end());
  for (const Due& e : due_) {
    const Pair& p = e.pair;
    if (!alive(p)) continue;
    send(e.event, *p.a, *p.b);
    if (alive(p)) send(e.event, *p.b, *p.a);
  }
}

void PhysicsWorld::resolvePenetration(GameObject& body) {
  for (const auto& comp : body.components()) {
    if (!comp->collider_) continue;
    auto* self = static_cast<Collider*>(comp.get());
    if (!self->inWorld_ || self->isTrigger || self->shape == ColliderShape::Box) continue;
    // The body's shape, worked out again only after a push has moved it.
    Segment s = segmentOf(*self);
    for (Collider* solid : colliders_) {
      if (solid->isTrigger || &solid->gameObject() == &body || solid->shape != ColliderShape::Box)
        continue;
      if (solid->body_ && solid->body_ == self->body_) continue;
      cache(*solid);  // a solid that has not moved keeps its bounds
      const glm::vec3 mn = solid->min_, mx = solid->max_;
      // Far apart on the ground: no push (with room to spare for rounding).
      const float reach = s.r * 1.001f + 1e-3f;
      if (mn.x - std::max(s.a.x, s.b.x) > reach || std::min(s.a.x, s.b.x) - mx.x > reach ||
          mn.z - std::max(s.a.z, s.b.z) > reach || std::min(s.a.z, s.b.z) - mx.z > reach)
        continue;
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
      s = segmentOf(*self);
    }
  }
}

}  // namespace platform
