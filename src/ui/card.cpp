#include "ui/card.hpp"

#include <cstdio>
#include <utility>

#include "engine/object.hpp"

namespace cw {

Card* Card::Init(std::function<void()> onOpenEnded) {
  _image = GetObject().GetComponent<Image>();
  _onOpenEnded = std::move(onOpenEnded);
  return this;
}

std::string Card::FaceSprite(int face, bool atMidpoint, bool fourColour) {
  char name[40];
  if (fourColour && face >= 300) {
    std::snprintf(name, sizeof name, "%s%02d_%02d", kFourColourFaces, face / 100, face % 100);
  } else if (face >= 100) {
    std::snprintf(name, sizeof name, "Images/Cards/%02d_%02d", face / 100, face % 100);
  } else if (atMidpoint) {
    std::snprintf(name, sizeof name, "Images/Cards/%d", face);
  } else {
    std::snprintf(name, sizeof name, "Images/Cards/%02d", face);
  }
  return name;
}

void Card::Open(int speed) {
  if (isOpen) return;
  isOpen = true;
  if (speed > 3) {
    // A flip that Close left half-way ends here too, so it cannot report a second time later.
    isOpening = false;
    isFlipped = false;
    SetAngle(0);
    ShowSprite(FaceSprite(_face, false, isFourColour));
    NotifyOpenEnded();
    return;
  }
  isOpening = true;
  // Resuming a flip already past its midpoint: the face side is the one turned towards us.
  if (isFlipped) ShowSprite(FaceSprite(_face, true, isFourColour));
}

void Card::Close() {
  if (!isOpen) return;
  ShowSprite(kBack);
  isOpen = false;
}

void Card::Hold() {
  if (isHeld) {
    Close();
  } else {
    Open(5);
  }
  isHeld = !isHeld;
}

void Card::Update(float dt) {
  if (!isOpen || !isOpening) return;
  const float step = dt * kDegreesPerSecond;
  const float y = GetObject().LocalRotation().y;
  if (!isFlipped) {
    if (y + step > 90) {
      // Edge-on: from here the face turns into view from the other side.
      ShowSprite(FaceSprite(_face, true, isFourColour));
      SetAngle(270);
      isFlipped = true;
    } else {
      SetAngle(y + step);
    }
    return;
  }
  if (y + step > 360) {
    SetAngle(0);
    isOpening = false;
    isFlipped = false;
    NotifyOpenEnded();
  } else {
    SetAngle(y + step);
  }
}

void Card::SetFourColour(bool on) {
  if (on == isFourColour) return;
  isFourColour = on;
  // Shown now: open and not still showing its back in the first half of a flip. Only suited
  // faces differ, and they have one sprite whether opened at once or through a flip.
  if (isOpen && (!isOpening || isFlipped) && _face >= 100)
    ShowSprite(FaceSprite(_face, false, isFourColour));
}

void Card::NotifyOpenEnded() {
  if (_onOpenEnded) _onOpenEnded();
}

void Card::ShowSprite(const std::string& path) {
  if (Image* image = _image.Get()) image->SetSprite(path);
}

void Card::SetAngle(float y) {
  GetObject().SetLocalRotation({0, y, 0});
}

}  // namespace cw
