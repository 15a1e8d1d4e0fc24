#pragma once

namespace cw {

class Game;

// A part the game holds, which works on the game: it lives exactly as long as its owner.
class GamePart {
 public:
  explicit GamePart(Game& owner) : _owner(owner) {}
  GamePart(const GamePart&) = delete;
  GamePart& operator=(const GamePart&) = delete;

 protected:
  ~GamePart() = default;

  Game& _owner;
};

}  // namespace cw
