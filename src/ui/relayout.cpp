/*
 * Fits objects that are already on screen to a new window shape without rebuilding them.
 * CarryLayout walks a live tree beside two reference trees, one with the old layout and one with
 * the new, and takes a new value only where the live one still matches the old. RefitPopup
 * stretches a dimmer and recentres its panel, and FoldPanel turns a tall panel into a wide one by
 * setting its lower part beside its upper part.
 */
#include "ui/relayout.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "widgets/label.hpp"
#include "widgets/scroll_rect.hpp"

namespace cw::ui {

namespace {

// Close enough to be the value the builder set: positions and sizes come out of the same sums.
bool Same(float a, float b) {
  // The tolerance is 0.001 for values up to 1 and grows with a beyond that, so at 500 it is 0.5.
  return std::abs(a - b) <= 1e-3f * std::max(1.0f, std::abs(a));
}

// If the builder's x goes from 100 to 250, a live 100 becomes 250, while a live 130 was changed
// after the build and stays.
float Carried(float live, float before, float after) {
  return Same(live, before) ? after : live;
}

// The child of `parent` that is the `nth` one named `name`, or none.
const Object* NthNamed(const Object& parent, const std::string& name, int nth) {
  for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
    const Object* child = parent.Child(i);
    // The name is tested first, so nth counts down only on children that match.
    if (child->Name() == name && nth-- == 0) return child;
  }
  return nullptr;
}

void CarryLabel(Object& live, const Object& before, const Object& after) {
  Label* label = live.GetComponent<Label>();
  const Label* was = before.GetComponent<Label>();
  const Label* will = after.GetComponent<Label>();
  if (label == nullptr || was == nullptr || will == nullptr) return;
  if (label->FontSize() == was->FontSize()) label->SetFontSize(will->FontSize());
  // The two limits are carried as a pair: if either was changed since the build, both stay.
  if (label->BestFitMax() == was->BestFitMax() && label->BestFitMin() == was->BestFitMin())
    label->SetBestFitRange(will->BestFitMin(), will->BestFitMax());
}

}  // namespace

void CarryLayout(Object& live, const Object& before, const Object& after) {
  const Vec3 p = live.LocalPosition(), p0 = before.LocalPosition(), p1 = after.LocalPosition();
  live.SetLocalPosition(
      Vec3{Carried(p.x, p0.x, p1.x), Carried(p.y, p0.y, p1.y), Carried(p.z, p0.z, p1.z)});
  const Vec3 s = live.LocalScale(), s0 = before.LocalScale(), s1 = after.LocalScale();
  live.SetLocalScale(
      Vec3{Carried(s.x, s0.x, s1.x), Carried(s.y, s0.y, s1.y), Carried(s.z, s0.z, s1.z)});
  const Vec2 z = live.Size(), z0 = before.Size(), z1 = after.Size();
  live.SetSize({Carried(z.x, z0.x, z1.x), Carried(z.y, z0.y, z1.y)});
  CarryLabel(live, before, after);
  // Counts the live children met so far under each name, so that repeated names pair up in order:
  // the third "Star" is matched with the third "Star" of both references.
  std::vector<std::pair<std::string, int>> seen;
  for (std::size_t i = 0; i < live.ChildCount(); ++i) {
    Object* child = live.Child(i);
    int nth = 0;
    for (const auto& [name, count] : seen) {
      if (name == child->Name()) nth = count;
    }
    const Object* was = NthNamed(before, child->Name(), nth);
    const Object* will = NthNamed(after, child->Name(), nth);
    bool counted = false;
    for (auto& [name, count] : seen) {
      if (name == child->Name()) {
        ++count;
        counted = true;
      }
    }
    if (!counted) seen.emplace_back(child->Name(), 1);
    // A child without a partner in both references keeps its layout, and so does everything below
    // it.
    if (was != nullptr && will != nullptr) CarryLayout(*child, *was, *will);
  }
  // A list keeps where it was scrolled to, within the ends its new window allows.
  if (const ScrollRect* scroll = live.GetComponent<ScrollRect>()) {
    if (Object* content = scroll->Content()) {
      Vec3 at = content->LocalPosition();
      // Overshoot is read after the subtree has been carried, so the correction uses the new
      // sizes.
      at.y += scroll->Overshoot();
      content->SetLocalPosition(at);
    }
  }
}

namespace {

void Recentre(Object& panel, Vec2 winSize, Vec2 centre) {
  panel.SetLocalPosition(centre.x, centre.y);
  // The panel is shrunk to fit but never enlarged. At 860 by 480 in a window 640 wide, the scale
  // is 620 / 860, about 0.72. The floor of 1 on each size avoids dividing by zero.
  const Vec2 size = panel.Size();
  // A little room at the edges, as the builders leave.
  const float fit = std::min(
      {1.0f, (winSize.x - 20) / std::max(1.0f, size.x), (winSize.y - 20) / std::max(1.0f, size.y)});
  panel.SetLocalScale(fit);
}

}  // namespace

void RefitPopup(Object& dimmer, Vec2 winSize, Vec2 centre) {
  // A panel straight on the root (the coin screen's) has its dimmer beside it.
  if (dimmer.Name() == "Popup") {
    Recentre(dimmer, winSize, centre);
    return;
  }
  dimmer.SetSize(winSize);
  for (std::size_t i = 0; i < dimmer.ChildCount(); ++i) {
    Object* panel = dimmer.Child(i);
    if (panel->Name() == "Popup") Recentre(*panel, winSize, centre);
  }
}

void FoldPanel(Object& panel, float split) {
  constexpr float kMargin = 20;
  const Vec2 size = panel.Size();
  // These start values leave top below bottom on a side without children, which the height loop
  // then skips.
  float top[2] = {-1e9f, -1e9f}, bottom[2] = {1e9f, 1e9f};
  const auto side = [split](const Object& child) {
    return child.LocalPosition().y >= split ? 0 : 1;
  };
  for (std::size_t i = 0; i < panel.ChildCount(); ++i) {
    const Object& child = *panel.Child(i);
    // The close button belongs to the corner, so it must not count towards either side's extent.
    if (child.Name() == "Close") continue;
    const int s = side(child);
    const float y = child.LocalPosition().y, half = child.Size().y / 2;
    top[s] = std::max(top[s], y + half);
    bottom[s] = std::min(bottom[s], y - half);
  }
  float height = 0;
  for (int s = 0; s < 2; ++s) {
    if (top[s] > bottom[s]) height = std::max(height, top[s] - bottom[s]);
  }
  height += 3 * kMargin;
  const Vec2 folded{2 * size.x, height};
  for (std::size_t i = 0; i < panel.ChildCount(); ++i) {
    Object& child = *panel.Child(i);
    const Vec3 at = child.LocalPosition();
    if (child.Name() == "Close") {
      child.SetLocalPosition(folded.x / 2 - kMargin, folded.y / 2 - kMargin);
      continue;
    }
    // The side has to be found before the child moves, since it depends on the child's old y.
    const int s = side(child);
    // Brings each side's highest edge to one margin below the new top. With 400 of content the
    // height is 460, so a side whose top was at 100 moves by 230 - 20 - 100 = 110.
    const float lift = folded.y / 2 - kMargin - top[s];
    child.SetLocalPosition(at.x + (s == 0 ? -size.x / 2 : size.x / 2), at.y + lift);
  }
  panel.SetSize(folded);
}

}  // namespace cw::ui
