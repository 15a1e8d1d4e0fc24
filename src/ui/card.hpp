#pragma once

#include <functional>
#include <string>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "widgets/image.hpp"

namespace cw {

// A card on the table: which card it shows, whether it is face up and held, and the flip that
// turns it from its back to its face. The flip turns 90 degrees showing the back, jumps to the
// opposite edge-on angle and turns another 90 showing the face: about 0.3 s at any frame rate,
// advanced by each frame's duration during the frame's updates.
class Card : public Component {
 public:
  static constexpr float kDegreesPerSecond = 600;
  static constexpr const char* kBack = "Images/Cards/back";
  // The faces of the four-colour deck that differ from the usual ones: clubs and diamonds.
  static constexpr const char* kFourColourFaces = "Images/Cards4/";

  // Takes the image on this object and what to call when an opening ends (the controller's
  // signal). Called once, right after the component is added.
  Card* Init(std::function<void()> onOpenEnded);
  // The card to show at the next opening; what is shown now does not change.
  void SetCard(int face) { _face = face; }
  // Face up, unless already open. Above speed 3 the face shows at once and the end is signalled
  // before this returns; at 3 or below the flip starts and it is signalled at the flip's end.
  void Open(int speed = 5);
  // Face down if open. A flip under way stays where it is until the next Open.
  void Close();
  // Toggles the hold of a card of a further hand: a held card is closed, a free one opened at
  // once (which signals its end at once).
  void Hold();

  bool open() const { return isOpen; }
  bool held() const { return isHeld; }
  void held(bool value) { isHeld = value; }
  int Face() const { return _face; }
  bool IsOpening() const { return isOpening; }
  bool IsFlipped() const { return isFlipped; }
  // Which deck the faces come from; a face already showing is redrawn at once.
  void SetFourColour(bool on);
  bool FourColour() const { return isFourColour; }

  // The sprite of a card code: "Images/Cards/SS_RR" for a suited card; the joker (0) is "00"
  // when it opens at once and "0" when its face is set half-way through a flip. The four-colour
  // deck takes its clubs and diamonds from "Images/Cards4/SS_RR".
  static std::string FaceSprite(int face, bool atMidpoint, bool fourColour = false);

  void Update(float dt) override;

 protected:
  // Signals that the opening ended; the card is already open.
  virtual void NotifyOpenEnded();

 private:
  void ShowSprite(const std::string& path);
  void SetAngle(float y);

  int _face = 0;
  bool isOpen = false;
  bool isHeld = false;
  bool isOpening = false;
  bool isFlipped = false;
  bool isFourColour = false;
  Handle<Image> _image;
  std::function<void()> _onOpenEnded;
};

}  // namespace cw
