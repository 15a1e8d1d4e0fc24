#include "ui/card.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "ui/factory.hpp"

namespace cw {
namespace {

// A card that notes every notification, with what the card looked like at that moment.
class RecordingCard : public Card {
 public:
  struct Note {
    bool open;
    bool opening;
    std::string sprite;
  };
  std::vector<Note> notes;
  bool insideOpen = false;
  int notesInsideOpen = 0;

 protected:
  void NotifyOpenEnded() override {
    notes.push_back({open(), IsOpening(), GetObject().GetComponent<Image>()->SpritePath()});
    if (insideOpen) ++notesInsideOpen;
    Card::NotifyOpenEnded();
  }
};

class CardTest : public testing::Test {
 protected:
  CardTest() {
    object = ui::CreateImage(engine, "Card1", Card::kBack, {0, 0});
    card = object->AddComponent<RecordingCard>();
    EXPECT_EQ(card->Init([this] { ++openEnded; }), card);
    card->SetCard(314);
  }

  void Open(int speed) {
    card->insideOpen = true;
    card->Open(speed);
    card->insideOpen = false;
  }
  std::string Sprite() const { return object->GetComponent<Image>()->SpritePath(); }
  float Angle() const { return object->LocalRotation().y; }

  Engine engine;
  FrameDriver driver{engine};
  int openEnded = 0;  // what the card's owner heard
  Object* object = nullptr;
  RecordingCard* card = nullptr;
};

TEST(CardFace, SpriteNames) {
  struct Case {
    int code;
    bool atMidpoint;
    bool fourColour;
    const char* sprite;
  };
  for (const Case c : {
           Case{314, false, false, "Images/Cards/03_14"},
           Case{113, true, false, "Images/Cards/01_13"},
           Case{401, false, false, "Images/Cards/04_01"},
           Case{201, true, false, "Images/Cards/02_01"},
           Case{102, false, false, "Images/Cards/01_02"},
           Case{0, false, false, "Images/Cards/00"},
           Case{0, true, false, "Images/Cards/0"},
           // The four-colour deck: clubs and diamonds of their own, spades, hearts and the
           // joker as usual.
           Case{314, false, true, "Images/Cards4/03_14"},
           Case{401, true, true, "Images/Cards4/04_01"},
           Case{402, false, true, "Images/Cards4/04_02"},
           Case{113, false, true, "Images/Cards/01_13"},
           Case{214, true, true, "Images/Cards/02_14"},
           Case{0, true, true, "Images/Cards/0"},
       }) {
    EXPECT_EQ(Card::FaceSprite(c.code, c.atMidpoint, c.fourColour), c.sprite)
        << c.code << (c.fourColour ? " four-colour" : "");
  }
}

// Every code a deck can deal has art under both namings, the joker's two names included.
TEST(CardFace, EveryDealtCodeHasItsArt) {
  Engine engine;
  std::vector<int> codes{0};
  for (int suit = 1; suit <= 4; ++suit) {
    for (int rank = 1; rank <= 14; ++rank) codes.push_back(suit * 100 + rank);
  }
  for (const int code : codes) {
    for (const bool midpoint : {false, true}) {
      for (const bool fourColour : {false, true}) {
        EXPECT_NE(engine.Sprites().Load(Card::FaceSprite(code, midpoint, fourColour)), nullptr)
            << code << (midpoint ? " at the midpoint" : " at once")
            << (fourColour ? ", four-colour" : "");
      }
    }
  }
  EXPECT_NE(engine.Sprites().Load(Card::kBack), nullptr);
}

TEST_F(CardTest, OpeningFastShowsTheFaceAndNotifiesBeforeReturning) {
  for (const int speed : {4, 5}) {
    SCOPED_TRACE(speed);
    card->notes.clear();
    card->notesInsideOpen = 0;
    card->Close();
    Open(speed);
    ASSERT_EQ(card->notes.size(), 1u);
    EXPECT_EQ(card->notesInsideOpen, 1);
    // Already open and showing its face when the controller hears of it.
    EXPECT_TRUE(card->notes[0].open);
    EXPECT_EQ(card->notes[0].sprite, "Images/Cards/03_14");
    EXPECT_FALSE(card->IsOpening());
    driver.Step(30);
    EXPECT_EQ(card->notes.size(), 1u);
    EXPECT_EQ(Angle(), 0);
  }
}

// 600 degrees a second: at 30 fps 20 degrees a frame, so the back turns for four frames, the
// face comes in on the fifth and the flip ends on the tenth (a third of a second).
TEST_F(CardTest, FlipAtThirtyFramesASecond) {
  driver.SetFrameSeconds(1.0 / 30);
  Open(3);
  EXPECT_TRUE(card->open());
  EXPECT_TRUE(card->IsOpening());
  EXPECT_TRUE(card->notes.empty());
  const float expected[] = {20, 40, 60, 80, 270, 290, 310, 330, 350, 0};
  for (int frame = 1; frame <= 10; ++frame) {
    driver.Step();
    SCOPED_TRACE(frame);
    EXPECT_NEAR(Angle(), expected[frame - 1], 1e-3f);
    EXPECT_EQ(Sprite(), frame < 5 ? Card::kBack : "Images/Cards/03_14");
    EXPECT_EQ(card->notes.size(), frame < 10 ? 0u : 1u);
  }
  EXPECT_FALSE(card->IsOpening());
  EXPECT_FALSE(card->IsFlipped());
  EXPECT_EQ(card->notesInsideOpen, 0);
  EXPECT_TRUE(card->notes[0].open);
  EXPECT_FALSE(card->notes[0].opening);
  driver.Step(10);
  EXPECT_EQ(card->notes.size(), 1u);
}

// At 60 fps, 10 degrees a frame: the same third of a second, give or take the rounding of a
// frame's duration on the two exact boundaries (90 and 360 degrees).
TEST_F(CardTest, FlipAtSixtyFramesASecondTakesTheSameTime) {
  Open(1);
  int midpointFrame = 0;
  int endFrame = 0;
  float last = 0;
  for (int frame = 1; frame <= 30 && endFrame == 0; ++frame) {
    driver.Step();
    if (midpointFrame == 0 && Sprite() != Card::kBack) {
      midpointFrame = frame;
      EXPECT_EQ(Angle(), 270);
    } else if (card->IsOpening()) {
      EXPECT_GT(Angle(), last);  // always turning the same way
    }
    last = Angle();
    if (!card->notes.empty()) endFrame = frame;
  }
  EXPECT_GE(midpointFrame, 9);
  EXPECT_LE(midpointFrame, 10);
  EXPECT_GE(endFrame, 19);
  EXPECT_LE(endFrame, 20);
  EXPECT_EQ(card->notes.size(), 1u);
  EXPECT_EQ(Angle(), 0);
}

TEST_F(CardTest, OpeningAnOpenCardDoesNothing) {
  Open(5);
  ASSERT_EQ(card->notes.size(), 1u);
  card->SetCard(113);  // not shown until the next opening
  Open(5);
  Open(2);
  EXPECT_EQ(card->notes.size(), 1u);
  EXPECT_EQ(Sprite(), "Images/Cards/03_14");
  EXPECT_FALSE(card->IsOpening());

  // A flipping card is open too.
  card->Close();
  Open(3);
  driver.Step(3);
  const float angle = Angle();
  Open(3);
  Open(5);
  EXPECT_EQ(Angle(), angle);
  driver.Step(30);
  EXPECT_EQ(card->notes.size(), 2u);
  // The owner hears of each opening once.
  EXPECT_EQ(openEnded, 2);
  EXPECT_EQ(Sprite(), "Images/Cards/01_13");
}

TEST_F(CardTest, CloseDuringAFlipStopsItAndOpenRunsItOn) {
  Open(3);
  driver.Step(3);
  card->Close();
  EXPECT_FALSE(card->open());
  EXPECT_EQ(Sprite(), Card::kBack);
  const float stopped = Angle();
  EXPECT_GT(stopped, 0);
  driver.Step(30);
  EXPECT_EQ(Angle(), stopped);  // the flip waits where it is
  EXPECT_TRUE(card->notes.empty());

  Open(3);
  driver.Step();
  EXPECT_GT(Angle(), stopped);
  driver.Step(30);
  ASSERT_EQ(card->notes.size(), 1u);
  EXPECT_EQ(Sprite(), "Images/Cards/03_14");
  EXPECT_EQ(Angle(), 0);
}

// Closed after the midpoint, the card shows its back; opened again, the face side is the one
// turned towards the player, so the face shows at once and the flip ends face up.
TEST_F(CardTest, ReopeningAfterTheMidpointEndsFaceUp) {
  Open(3);
  driver.Step(12);
  ASSERT_TRUE(card->IsFlipped());
  card->Close();
  EXPECT_EQ(Sprite(), Card::kBack);
  Open(3);
  EXPECT_EQ(Sprite(), "Images/Cards/03_14");
  driver.Step(30);
  ASSERT_EQ(card->notes.size(), 1u);
  EXPECT_EQ(card->notes[0].sprite, "Images/Cards/03_14");
}

// A fast opening of a card whose flip was cut short ends that flip: one notification only.
TEST_F(CardTest, FastOpeningAfterAnInterruptedFlipNotifiesOnce) {
  Open(3);
  driver.Step(4);
  card->Close();
  Open(5);
  EXPECT_EQ(card->notes.size(), 1u);
  EXPECT_EQ(Angle(), 0);
  driver.Step(40);
  EXPECT_EQ(card->notes.size(), 1u);
  EXPECT_EQ(Sprite(), "Images/Cards/03_14");
}

TEST_F(CardTest, HoldTogglesBetweenFaceAtOnceAndBack) {
  card->Hold();
  EXPECT_TRUE(card->held());
  EXPECT_TRUE(card->open());
  EXPECT_EQ(Sprite(), "Images/Cards/03_14");
  ASSERT_EQ(card->notes.size(), 1u);

  card->Hold();
  EXPECT_FALSE(card->held());
  EXPECT_FALSE(card->open());
  EXPECT_EQ(Sprite(), Card::kBack);
  EXPECT_EQ(card->notes.size(), 1u);

  // The held flag is only the caller's: setting it opens nothing.
  card->held(true);
  EXPECT_FALSE(card->open());
  card->Hold();
  EXPECT_FALSE(card->held());
  EXPECT_FALSE(card->open());
}

// Switched on or off, a face showing is redrawn at once; a back stays a back until its face
// turns up from the deck now chosen.
TEST_F(CardTest, TheFourColourDeckRedrawsOnlyAFaceShowing) {
  card->SetFourColour(true);
  EXPECT_EQ(Sprite(), Card::kBack);
  Open(5);
  EXPECT_EQ(Sprite(), "Images/Cards4/03_14");
  card->SetFourColour(false);
  EXPECT_EQ(Sprite(), "Images/Cards/03_14");

  card->Close();
  Open(3);
  driver.Step(2);
  ASSERT_TRUE(card->IsOpening());
  ASSERT_FALSE(card->IsFlipped());
  card->SetFourColour(true);
  EXPECT_EQ(Sprite(), Card::kBack);  // still the first half of the flip
  driver.Step(30);
  EXPECT_FALSE(card->IsOpening());
  EXPECT_EQ(Sprite(), "Images/Cards4/03_14");
  EXPECT_EQ(card->notes.size(), 2u);  // redrawing signals no opening

  // Spades keep their usual face.
  card->Close();
  card->SetCard(113);
  Open(5);
  EXPECT_EQ(Sprite(), "Images/Cards/01_13");
}

TEST_F(CardTest, JokerShowsItsFaceOnBothPaths) {
  card->SetCard(0);
  Open(5);
  EXPECT_EQ(Sprite(), "Images/Cards/00");
  card->Close();
  Open(3);
  driver.Step(30);
  EXPECT_EQ(Sprite(), "Images/Cards/0");
  EXPECT_NE(object->GetComponent<Image>()->GetSprite(), nullptr);
}

}  // namespace
}  // namespace cw
