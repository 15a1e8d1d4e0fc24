#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "backends/sdl/ttf_fonts.hpp"
#include "engine/engine.hpp"
#include "engine/geometry.hpp"
#include "widgets/text_layout.hpp"

namespace cw {

class Image;
class Label;
class Outline;

// The orthographic camera: `winSize` layout units, centred on the world's origin, fitted into an
// output of pixels with bars where the aspects differ (letterbox).
struct Camera {
  Vec2 winSize{640, 1136};
  int outputWidth = 640;
  int outputHeight = 1136;

  float Scale() const;
  // The part of the output the world is shown in.
  SDL_Rect Viewport() const;
  // World to output pixels (y down).
  Affine2 WorldToPixels() const;
  Vec2 PixelsToWorld(Vec2 pixel) const;
};

// Draws the scene depth-first in sibling order onto any SDL renderer (a window's or a software
// one for PNG output): images plain or sliced and tinted, labels with their outlines, masks as
// clip rectangles. Textures of sprites are loaded on first use; the picture of each label is
// kept and redrawn only when its text, style, colour, box or pixel scale changes.
//
// A frame is first walked into a list of drawing commands and then carried out. On a target that
// keeps its pixels between frames (see SetKeepsPicture) only the parts of the picture where the
// list differs from the last frame's are drawn again; a frame that draws the same list draws
// nothing.
class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, TtfFonts& fonts);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Also prepares the texts the engine was asked to (see Engine::PrepareTexts), after the frame
  // is drawn and only while it has taken less than kPrepareBeforeSeconds; the rest wait for a
  // lighter frame, so the first frames of a screen are not made heavier by texts shown later. True
  // when the target's picture changed; false when the scene drew the same steps as the last frame,
  // or when a sprite it shows is still being decoded (see SpriteCatalog::SetLoader), in which case
  // the last picture stays for up to kMaxHeldFrames frames, or until it comes when its file is
  // still to arrive (SpriteCatalog::IsLate).
  bool Draw(Engine& engine, const Camera& camera);
  static constexpr int kMaxHeldFrames = 30;
  static constexpr double kPrepareBeforeSeconds = 0.006;
  // How many texts wait to be prepared.
  std::size_t TextsToPrepare() const;
  // How many frames kept the last picture while a picture was on its way.
  std::uint64_t FramesHeld() const { return _framesHeld; }
  // Whether the last Draw met a sprite whose picture had not come, and which files they were.
  bool PicturesPending() const { return !_pendingFiles.empty(); }
  const std::vector<std::string>& PendingFiles() const { return _pendingFiles; }
  // The time a frame spends at most making textures of pictures that arrived before they are
  // drawn; one drawn in the frame is made whatever the time.
  static constexpr double kUploadBudgetSeconds = 0.002;
  // The next Draw draws everything (a window whose picture was lost or resized).
  void Invalidate() { _shownValid = false; }
  // On, a sprite whose picture has not come is waited for where it is drawn, so every frame
  // draws the same whatever the loader's pace (headless runs); off (windows), the frame keeps the
  // last picture instead.
  void SetWaitsForPictures(bool waits) { _waitsForPictures = waits; }
  // The colour of what the scene leaves uncovered: the bars beside a picture fitted into a
  // screen of another shape. Black unless set.
  void SetBackdrop(Color colour);
  // How many label pictures were drawn anew since the renderer was made.
  std::uint64_t TextRenders() const { return _textRenders; }
  // How many stretched copies of pictures are kept (software renderers).
  std::size_t StretchedCopies() const { return _scaled.size(); }
  // How many labels have pictures kept.
  std::size_t LabelsWithPictures() const { return _text.size(); }
  // For a target whose pixels stay as drawn until the next Draw and that nothing else draws on
  // (an off-screen surface; not a window, whose back buffer is undefined after a present).
  void SetKeepsPicture(bool keeps) { _keepsPicture = keeps; }
  // The software renderer's own target surface (RGBA32), onto which plain fills and unstretched
  // copies are then drawn directly, faster than through the renderer (see pixel_blend.hpp).
  void DrawOnto(SDL_Surface* target);
  // How many output pixels the last Draw drew again (0 when nothing changed).
  std::int64_t RedrawnPixels() const { return _redrawnPixels; }

 private:
  // A picture the steps draw from. On a software renderer its pixels are a surface of its own,
  // which direct drawing and stretching read; the renderer's texture is made of them only for a
  // step drawn through the renderer (turned, or clipped past the picture), so a new picture is
  // written once instead of cleared first. Elsewhere it is the renderer's texture alone.
  struct Texture {
    SDL_Texture* sdl = nullptr;
    SDL_Surface* pixels = nullptr;
    // What the pixels are kept in: a buffer of its own, or the decoded picture it was made of.
    std::unique_ptr<std::uint32_t[]> buffer;
    std::shared_ptr<const RgbaImage> image;
    // Tells apart the pictures one address held over time.
    std::uint64_t serial = 0;
  };
  // What a label's picture is made from; the picture is made again when any of it changes.
  struct TextKey {
    std::string text;
    TextStyle style;
    float pixelScale = 0;
    int w = 0;  // the box in pixels
    int h = 0;
    // Software renderers: the outline and the text in one picture.
    bool baked = false;
    Color shade;
    Vec2 distance;
    bool outlined = false;  // an outline drawn apart, from a white copy of the text
    // Copied pixel for pixel, so the picture may leave out the transparent rest of the box.
    bool cropped = false;
    friend bool operator==(const TextKey&, const TextKey&) = default;
  };
  struct TextPicture {
    TextKey key;
    Texture* fill = nullptr;   // not made when baked
    Texture* shape = nullptr;  // white, for an outline drawn apart
    // The outline and the text in one picture, `margin` pixels larger on each side than the box,
    // so the label is one copy instead of five.
    Texture* baked = nullptr;
    int marginX = 0;
    int marginY = 0;
    // The part of the whole picture (box, or box and margins when baked) the textures hold.
    SDL_Rect part{};
  };
  // A label's latest pictures, newest first: a caption that goes back and forth between a few
  // looks (a button's enabled and disabled tints) finds them already made.
  struct LabelPictures {
    std::vector<TextPicture> recent;
    std::uint64_t usedInFrame = 0;
  };
  static constexpr std::size_t kRecentPictures = 4;

  // One step of drawing, recorded by the walk and carried out after it. `serial` tells apart the
  // pictures a texture address held over time.
  struct Command {
    enum class Kind : std::uint8_t { Fill, Copy, Geometry };
    Kind kind = Kind::Fill;
    SDL_Rect clip{};
    SDL_Rect from{};
    SDL_Rect to{};  // Geometry: the pixels its triangles may touch
    SDL_Color color{};
    Texture* texture = nullptr;
    std::uint64_t serial = 0;
    std::array<SDL_Vertex, 4> vertices{};
    bool operator==(const Command& other) const;
    // Whether drawing it through a smaller clip gives the same pixels inside that clip.
    bool ExactUnderClip() const {
      return kind == Kind::Fill || (kind == Kind::Copy && from.w == to.w && from.h == to.h);
    }
    SDL_Rect Covered() const;
  };

  void Record(Command command);
  void Execute(const Command& command, const SDL_Rect& region);
  // Draws a fill or an unstretched copy straight onto the target; false when it cannot.
  [[nodiscard]] bool DrawDirectly(const Command& command, SDL_Rect covered);
  // Draws the recorded list over `region`, skipping what a later opaque fill hides.
  void Replay(const SDL_Rect& region);
  // The parts of the output where the list differs from the last frame's, apart from each other;
  // false for "all".
  [[nodiscard]] bool ChangedRegions(const SDL_Rect& output, std::vector<SDL_Rect>& regions) const;
  Texture* MakeTexture(SDL_Surface* surface);
  Texture* MakeSoftwareTexture(SDL_Surface* surface);
  // A software texture on pixels already made: its own buffer, or a decoded picture shared.
  Texture* AdoptPixels(SDL_Surface* pixels, std::unique_ptr<std::uint32_t[]> buffer,
                       std::shared_ptr<const RgbaImage> image);
  // The renderer's texture of a picture, made at the first step that needs it.
  SDL_Texture* SdlTexture(Texture* texture);
  void DropTexture(Texture* texture);

  void DrawObject(const Object& object, const Affine2& parentToPixels, SDL_Rect clip);
  void DrawImage(const Image& image, const Affine2& toPixels);
  void DrawLabel(const Label& label, const Affine2& toPixels);
  // `part`: the texture holds only that part of the source picture, the rest being transparent;
  // only for a picture copied pixel for pixel (see CopiesExactly).
  // `slack`: how many pixels the cover may differ from the source's size for the picture to be
  // copied at its own size (0 for the pieces of a sliced picture, which must meet edge to edge).
  void DrawQuad(Texture* texture, Rect source, int textureW, int textureH, Rect dest,
                const Affine2& toPixels, Color color, const SDL_Rect* part = nullptr,
                int slack = 1);
  // `pending`: the catalogue's loader has not decoded it yet; nothing is returned.
  Texture* SpriteTexture(const std::string& file, int& w, int& h, bool& pending);
  Texture* PixelsTexture(const std::shared_ptr<const RgbaImage>& pixels, int& w, int& h);
  TextPicture* LabelPicture(const Label& label, TextKey key);
  void MakeLabelPicture(const Label& label, TextPicture& picture);
  void DropPicture(TextPicture& picture);
  void PrepareText(const Label& label, const std::string& text, const Camera& camera);

  SDL_Renderer* _renderer;
  TtfFonts& _fonts;
  struct LoadedTexture {
    Texture* texture = nullptr;
    int w = 0;
    int h = 0;
  };
  LoadedTexture TextureOf(const std::shared_ptr<const RgbaImage>& image);
  struct ScaledPicture {
    Texture* texture = nullptr;
    std::uint64_t usedInFrame = 0;
    std::int64_t bytes = 0;
  };
  // The source texture, the part of it, and the pixel size stretched to.
  using ScaledKey = std::tuple<Texture*, int, int, int, int, int, int>;
  static constexpr std::uint64_t kScaledKeepFrames = 1800;  // half a minute at 60 fps
  static constexpr std::int64_t kScaledBudgetBytes = std::int64_t{16} << 20;
  void DropScaled(std::map<ScaledKey, ScaledPicture>::iterator it);
  void DropUnusedScaled();
  // A part of a sprite stretched to a pixel size once, on software renderers, which blend an
  // unscaled copy many times faster than a scaled one; dropped when a frame does not use it.
  Texture* ScaledTexture(Texture* texture, const SDL_Rect& from, int w, int h);

  std::map<std::string, LoadedTexture> _textures;
  // Run-time pictures by address; the weak pointer tells a picture gone (and its address
  // perhaps reused) from the one the texture was made of.
  struct PixelsTextureEntry {
    std::weak_ptr<const RgbaImage> pixels;
    LoadedTexture loaded;
  };
  std::map<const RgbaImage*, PixelsTextureEntry> _pixelTextures;
  std::unordered_map<const Texture*, std::unique_ptr<Texture>> _owned;
  SDL_Surface* _surface = nullptr;  // see DrawOnto
  SDL_Surface* _scratch = nullptr;  // what prepared texts are set on
  // What a label's picture is made on: the text, and the text with its outline baked in.
  std::vector<std::uint32_t> _textPixels;
  std::vector<std::uint32_t> _bakedPixels;
  std::map<ScaledKey, ScaledPicture> _scaled;
  std::int64_t _scaledBytes = 0;
  bool _software = false;
  std::map<std::uint64_t, LabelPictures> _text;
  std::uint64_t _frame = 0;
  std::uint64_t _textRenders = 0;
  SDL_Rect _clip{};  // of the object being walked
  std::vector<Command> _commands;
  std::vector<Command> _shown;  // the list the picture on the target was drawn from
  bool _keepsPicture = false;
  bool _shownValid = false;
  SDL_Rect _shownOutput{};
  std::int64_t _redrawnPixels = 0;
  std::vector<SDL_Rect> _regions;  // of the frame being drawn
  std::uint64_t _nextSerial = 1;
  std::size_t _prefetchesDone = 0;
  std::size_t _arrivalsDone = 0;
  SpriteCatalog* _sprites = nullptr;               // during Draw
  std::vector<std::string> _pendingFiles;          // of the frame being drawn
  std::vector<Engine::TextsToPrepare> _toPrepare;  // oldest first
  bool _waitsForPictures = false;
  SDL_Color _backdrop{0, 0, 0, 255};
  int _heldFrames = 0;  // in a row
  std::uint64_t _framesHeld = 0;
};

}  // namespace cw
