#include "backends/sdl/scene_renderer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <new>
#include <utility>

#include "backends/sdl/pixel_blend.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"

namespace cw {
namespace {

SDL_Color ToSdl(Color c) {
  const auto channel = [](float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

SDL_Rect Intersect(SDL_Rect a, SDL_Rect b) {
  SDL_Rect out{0, 0, 0, 0};
  if (SDL_IntersectRect(&a, &b, &out) == SDL_FALSE) return {0, 0, 0, 0};
  return out;
}

// The pixel rectangle covering a local rectangle under a transform.
SDL_Rect Bounds(Rect local, const Affine2& toPixels) {
  const std::array<Vec2, 4> corners{toPixels.Apply({local.x, local.y}),
                                    toPixels.Apply({local.x + local.w, local.y}),
                                    toPixels.Apply({local.x, local.y + local.h}),
                                    toPixels.Apply({local.x + local.w, local.y + local.h})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  const int left = static_cast<int>(std::lround(x0));
  const int top = static_cast<int>(std::lround(y0));
  return {left, top, static_cast<int>(std::lround(x1)) - left,
          static_cast<int>(std::lround(y1)) - top};
}

// The whole pixels a local rectangle covers when the transform neither turns nor mirrors it;
// false otherwise.
bool PixelRect(Rect dest, const Affine2& toPixels, SDL_Rect& to) {
  // dest is y-up: its top edge is at y + h.
  const Vec2 tl = toPixels.Apply({dest.x, dest.y + dest.h});
  const Vec2 tr = toPixels.Apply({dest.x + dest.w, dest.y + dest.h});
  const Vec2 bl = toPixels.Apply({dest.x, dest.y});
  if (std::fabs(toPixels.b) >= 1e-6f || std::fabs(toPixels.c) >= 1e-6f || tr.x < tl.x ||
      bl.y < tl.y)
    return false;
  const int x0 = static_cast<int>(std::lround(tl.x));
  const int y0 = static_cast<int>(std::lround(tl.y));
  to = {x0, y0, static_cast<int>(std::lround(tr.x)) - x0, static_cast<int>(std::lround(bl.y)) - y0};
  return true;
}

// Whether a picture of w by h pixels drawn over dest is copied as it is (see DrawQuad).
bool CopiesExactly(Rect dest, const Affine2& toPixels, int w, int h) {
  SDL_Rect to{};
  return PixelRect(dest, toPixels, to) && to.w > 0 && to.h > 0 && std::abs(to.w - w) <= 1 &&
         std::abs(to.h - h) <= 1;
}

}  // namespace

float Camera::Scale() const {
  if (winSize.x <= 0 || winSize.y <= 0) return 1;
  return std::min(static_cast<float>(outputWidth) / winSize.x,
                  static_cast<float>(outputHeight) / winSize.y);
}

SDL_Rect Camera::Viewport() const {
  const float s = Scale();
  const int w = static_cast<int>(std::lround(winSize.x * s));
  const int h = static_cast<int>(std::lround(winSize.y * s));
  return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

Affine2 Camera::WorldToPixels() const {
  const float s = Scale();
  return {s, 0, 0, -s, static_cast<float>(outputWidth) / 2, static_cast<float>(outputHeight) / 2};
}

Vec2 Camera::PixelsToWorld(Vec2 pixel) const {
  // A zero-sized output has no world under it; the identity keeps the pixel where it is.
  Affine2 inverse;
  if (!WorldToPixels().Invert(inverse)) return pixel;
  return inverse.Apply(pixel);
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, TtfFonts& fonts)
    : _renderer(renderer), _fonts(fonts) {
  SDL_RendererInfo info{};
  _software =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SceneRenderer::~SceneRenderer() {
  for (auto& [address, texture] : _owned) {
    if (texture->sdl != nullptr) SDL_DestroyTexture(texture->sdl);
    if (texture->pixels != nullptr) SDL_FreeSurface(texture->pixels);
  }
  if (_scratch != nullptr) SDL_FreeSurface(_scratch);
}

void SceneRenderer::DrawOnto(SDL_Surface* target) {
  _surface = _software && target != nullptr && target->format->format == SDL_PIXELFORMAT_RGBA32
                 ? target
                 : nullptr;
}

void SceneRenderer::PrepareText(const Label& label, const std::string& text, const Camera& camera) {
  const Object& object = label.GetObject();
  const float pixelScale = (camera.WorldToPixels() * object.WorldTransform()).ScaleY();
  if (pixelScale <= 0) return;
  const TextStyle style = label.Style();
  // Laying it out opens the font at every size the fit tries; setting its runs once keeps their
  // glyphs in the font's cache.
  const TextLayout layout = LayOutText(text, style, object.Size(), _fonts, pixelScale);
  if (_scratch == nullptr) {
    _scratch = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (_scratch == nullptr) return;
  }
  for (const TextLine& line : layout.lines) {
    for (const TextRun& run : line.runs)
      _fonts.Draw(_scratch, style.font, run.size, run.text, ToSdl(run.color), 0, 0);
  }
}

std::size_t SceneRenderer::TextsToPrepare() const {
  std::size_t count = 0;
  for (const Engine::TextsToPrepare& asked : _toPrepare) count += asked.texts.size();
  return count;
}

bool SceneRenderer::Draw(Engine& engine, const Camera& camera) {
  const Uint64 frameStart = SDL_GetPerformanceCounter();
  ++_frame;
  SpriteCatalog& sprites = engine.Sprites();
  _sprites = &sprites;
  if (sprites.HasLoader()) {
    // Decoded off this thread: only the texture is made here, and the pixels go with it.
    const std::vector<std::string>& arrived = sprites.ArrivedFiles();
    const Uint64 start = SDL_GetPerformanceCounter();
    const auto budget = static_cast<Uint64>(kUploadBudgetSeconds *
                                            static_cast<double>(SDL_GetPerformanceFrequency()));
    for (; _arrivalsDone < arrived.size() && SDL_GetPerformanceCounter() - start < budget;
         ++_arrivalsDone) {
      const std::string& file = arrived[_arrivalsDone];
      if (_textures.contains(file)) continue;
      if (const std::shared_ptr<const RgbaImage> pixels = sprites.TakePicture(file))
        _textures.emplace(file, TextureOf(pixels));
    }
  } else {
    const std::vector<std::string>& wanted = sprites.PrefetchedFiles();
    for (; _prefetchesDone < wanted.size(); ++_prefetchesDone) {
      int w = 0;
      int h = 0;
      bool pending = false;
      SpriteTexture(wanted[_prefetchesDone], w, h, pending);
    }
  }
  for (Engine::TextsToPrepare& asked : engine.TakeTextsToPrepare())
    _toPrepare.push_back(std::move(asked));
  _commands.clear();
  _pendingFiles.clear();
  const SDL_Rect viewport = camera.Viewport();
  const Affine2 toPixels = camera.WorldToPixels();
  for (std::size_t i = 0; i < engine.RootCount(); ++i)
    DrawObject(*engine.Root(i), toPixels, viewport);

  SDL_Rect output{0, 0, 0, 0};
  SDL_GetRendererOutputSize(_renderer, &output.w, &output.h);
  const bool sameOutput = _shownValid && SDL_RectEquals(&output, &_shownOutput) == SDL_TRUE;
  _redrawnPixels = 0;
  bool drawn = false;
  // A picture whose file is still being downloaded holds the last picture for as long as it
  // takes: the scene is never shown without it.
  const bool waitsForDownload =
      std::any_of(_pendingFiles.begin(), _pendingFiles.end(),
                  [&sprites](const std::string& file) { return sprites.IsLate(file); });
  if (!_pendingFiles.empty() && (_heldFrames < kMaxHeldFrames || waitsForDownload)) {
    // A picture still on its way: the last picture stays up rather than one with holes, for a
    // few frames at most, after which the scene shows without what has not come.
    ++_heldFrames;
    ++_framesHeld;
  } else if (sameOutput && _commands == _shown) {
    // Nothing changed: nothing to draw, and a window need not present.
    _heldFrames = 0;
  } else {
    _heldFrames = 0;
    _regions.clear();
    if (!_keepsPicture || !sameOutput || !ChangedRegions(output, _regions))
      _regions.assign(1, output);
    for (const SDL_Rect& region : _regions) {
      if (region.w <= 0 || region.h <= 0) continue;
      _redrawnPixels += static_cast<std::int64_t>(region.w) * region.h;
      Replay(region);
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    std::swap(_shown, _commands);
    _shownValid = true;
    _shownOutput = output;
    drawn = true;
  }
  _sprites = nullptr;
  const auto limit = static_cast<Uint64>(kPrepareBeforeSeconds *
                                         static_cast<double>(SDL_GetPerformanceFrequency()));
  std::size_t asked = 0;
  for (; asked < _toPrepare.size() && SDL_GetPerformanceCounter() - frameStart < limit; ++asked) {
    if (const Label* label = _toPrepare[asked].label.Get()) {
      for (const std::string& text : _toPrepare[asked].texts) PrepareText(*label, text, camera);
    }
  }
  _toPrepare.erase(_toPrepare.begin(), _toPrepare.begin() + static_cast<std::ptrdiff_t>(asked));
  for (auto it = _pixelTextures.begin(); it != _pixelTextures.end();) {
    if (it->second.pixels.expired()) {
      if (it->second.loaded.texture != nullptr) DropTexture(it->second.loaded.texture);
      it = _pixelTextures.erase(it);
    } else {
      ++it;
    }
  }
  DropUnusedScaled();
  // A hidden or emptied label keeps its pictures for when it shows again (a result panel, a
  // count that comes and goes each round); those of labels gone are dropped.
  for (auto it = _text.begin(); it != _text.end();) {
    const auto slot = static_cast<std::uint32_t>(it->first >> 32);
    const auto generation = static_cast<std::uint32_t>(it->first);
    if (it->second.usedInFrame != _frame && detail::LookUpTracked(slot, generation) == nullptr) {
      for (TextPicture& picture : it->second.recent) DropPicture(picture);
      it = _text.erase(it);
    } else {
      ++it;
    }
  }
  return drawn;
}

bool SceneRenderer::Command::operator==(const Command& other) const {
  const auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
  };
  if (kind != other.kind || texture != other.texture || serial != other.serial ||
      !same(clip, other.clip) || !same(from, other.from) || !same(to, other.to) ||
      color.r != other.color.r || color.g != other.color.g || color.b != other.color.b ||
      color.a != other.color.a)
    return false;
  if (kind != Kind::Geometry) return true;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const SDL_Vertex& a = vertices[i];
    const SDL_Vertex& b = other.vertices[i];
    if (a.position.x != b.position.x || a.position.y != b.position.y ||
        a.tex_coord.x != b.tex_coord.x || a.tex_coord.y != b.tex_coord.y)
      return false;
  }
  return true;
}

SDL_Rect SceneRenderer::Command::Covered() const {
  return Intersect(clip, to);
}

void SceneRenderer::Record(Command command) {
  command.clip = _clip;
  if (command.texture != nullptr) command.serial = command.texture->serial;
  if (command.Covered().w <= 0) return;
  _commands.push_back(command);
}

SceneRenderer::Texture* SceneRenderer::MakeTexture(SDL_Surface* surface) {
  if (_software) return MakeSoftwareTexture(surface);
  SDL_Texture* made = SDL_CreateTextureFromSurface(_renderer, surface);
  if (made == nullptr) return nullptr;
  SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
  auto texture = std::make_unique<Texture>();
  texture->sdl = made;
  texture->serial = _nextSerial++;
  Texture* address = texture.get();
  _owned.emplace(address, std::move(texture));
  return address;
}

SceneRenderer::Texture* SceneRenderer::MakeSoftwareTexture(SDL_Surface* surface) {
  if (surface->w <= 0 || surface->h <= 0) return nullptr;
  // Written whole by the conversion, so never cleared first.
  const auto count = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h);
  std::unique_ptr<std::uint32_t[]> buffer(new (std::nothrow) std::uint32_t[count]);
  if (buffer == nullptr) return nullptr;
  const int pitch = surface->w * 4;
  // Other formats through a converted surface, which also turns a colour key into alpha.
  SDL_Surface* rgba = surface;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba == nullptr) return nullptr;
  }
  const int converted = SDL_ConvertPixels(rgba->w, rgba->h, SDL_PIXELFORMAT_RGBA32, rgba->pixels,
                                          rgba->pitch, SDL_PIXELFORMAT_RGBA32, buffer.get(), pitch);
  if (rgba != surface) SDL_FreeSurface(rgba);
  if (converted != 0) return nullptr;
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(buffer.get(), surface->w, surface->h, 32,
                                                         pitch, SDL_PIXELFORMAT_RGBA32);
  if (view == nullptr) return nullptr;
  return AdoptPixels(view, std::move(buffer), nullptr);
}

SceneRenderer::Texture* SceneRenderer::AdoptPixels(SDL_Surface* pixels,
                                                   std::unique_ptr<std::uint32_t[]> buffer,
                                                   std::shared_ptr<const RgbaImage> image) {
  auto texture = std::make_unique<Texture>();
  texture->pixels = pixels;
  texture->buffer = std::move(buffer);
  texture->image = std::move(image);
  texture->serial = _nextSerial++;
  Texture* address = texture.get();
  _owned.emplace(address, std::move(texture));
  return address;
}

SDL_Texture* SceneRenderer::SdlTexture(Texture* texture) {
  if (texture == nullptr) return nullptr;
  if (texture->sdl != nullptr || texture->pixels == nullptr) return texture->sdl;
  SDL_Surface* pixels = texture->pixels;
  texture->sdl = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   pixels->w, pixels->h);
  if (texture->sdl == nullptr) return nullptr;
  SDL_UpdateTexture(texture->sdl, nullptr, pixels->pixels, pixels->pitch);
  SDL_SetTextureBlendMode(texture->sdl, SDL_BLENDMODE_BLEND);
  return texture->sdl;
}

SceneRenderer::LoadedTexture SceneRenderer::TextureOf(
    const std::shared_ptr<const RgbaImage>& image) {
  LoadedTexture loaded;
  if (!image->IsValid()) return loaded;
  // Only read: by the copy into the texture, or, on a software renderer, for as long as the
  // texture lives, which shares the decoded picture instead of copying it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image->pixels.data()), image->width, image->height, 32,
      image->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return loaded;
  if (_software) {
    loaded.texture = AdoptPixels(surface, nullptr, image);
  } else {
    loaded.texture = MakeTexture(surface);
    SDL_FreeSurface(surface);
  }
  if (loaded.texture != nullptr) {
    loaded.w = image->width;
    loaded.h = image->height;
  }
  return loaded;
}

void SceneRenderer::DropTexture(Texture* texture) {
  // Its stretched copies go with it: another texture may later have its address.
  for (auto it = _scaled.lower_bound(
           ScaledKey{texture, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN});
       it != _scaled.end() && std::get<0>(it->first) == texture;)
    DropScaled(it++);
  const auto it = _owned.find(texture);
  if (it == _owned.end()) return;
  if (texture->sdl != nullptr) SDL_DestroyTexture(texture->sdl);
  if (texture->pixels != nullptr) SDL_FreeSurface(texture->pixels);
  _owned.erase(it);
}

namespace {

// Past this many separate places a frame draws again over one rectangle around them all.
constexpr std::size_t kMaxRegions = 48;

// Adds a changed rectangle to the places to draw again, merged with those it overlaps or lies so
// close to that one rectangle costs hardly more than two.
void AddRegion(std::vector<SDL_Rect>& regions, SDL_Rect r) {
  if (r.w <= 0 || r.h <= 0) return;
  const auto area = [](const SDL_Rect& a) { return static_cast<std::int64_t>(a.w) * a.h; };
  for (std::size_t i = 0; i < regions.size();) {
    SDL_Rect both{};
    SDL_UnionRect(&regions[i], &r, &both);
    if (SDL_HasIntersection(&regions[i], &r) == SDL_TRUE ||
        area(both) <= area(regions[i]) + area(r) + 1024) {
      // The grown rectangle may now meet one already passed.
      r = both;
      regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  regions.push_back(r);
  if (regions.size() > kMaxRegions) {
    SDL_Rect all = regions.front();
    for (const SDL_Rect& each : regions) SDL_UnionRect(&all, &each, &all);
    regions.assign(1, all);
  }
}

}  // namespace

bool SceneRenderer::ChangedRegions(const SDL_Rect& output, std::vector<SDL_Rect>& regions) const {
  const auto add = [&regions](const SDL_Rect& r) { AddRegion(regions, r); };
  const std::vector<Command>& was = _shown;
  const std::vector<Command>& now = _commands;
  // The steps both lists share in the same order draw the same pixels; the rest changed. Where
  // the lists part, they meet again at the nearest step found again on the other side.
  constexpr std::size_t kLookAhead = 64;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < was.size() && j < now.size()) {
    if (was[i] == now[j]) {
      ++i;
      ++j;
      continue;
    }
    bool met = false;
    for (std::size_t k = 1; k <= kLookAhead && !met; ++k) {
      if (j + k < now.size() && was[i] == now[j + k]) {
        for (; k > 0; --k) add(now[j++].Covered());
        met = true;
      } else if (i + k < was.size() && was[i + k] == now[j]) {
        for (; k > 0; --k) add(was[i++].Covered());
        met = true;
      }
    }
    if (!met) {
      add(was[i++].Covered());
      add(now[j++].Covered());
    }
  }
  for (; i < was.size(); ++i) add(was[i].Covered());
  for (; j < now.size(); ++j) add(now[j].Covered());
  for (SDL_Rect& region : regions) region = Intersect(region, output);
  // A step whose pixels depend on where it is clipped (stretched or turned) is drawn whole.
  for (const Command& command : now) {
    if (command.ExactUnderClip()) continue;
    const SDL_Rect covered = command.Covered();
    for (const SDL_Rect& region : regions) {
      if (SDL_HasIntersection(&covered, &region) == SDL_TRUE) return false;
    }
  }
  return true;
}

void SceneRenderer::Replay(const SDL_Rect& region) {
  // Everything under the last opaque fill over the whole region is hidden by it.
  std::size_t first = 0;
  bool covered = false;
  for (std::size_t i = _commands.size(); i-- > 0;) {
    const Command& command = _commands[i];
    if (command.kind != Command::Kind::Fill || command.color.a != 255) continue;
    SDL_Rect fill = command.Covered();
    SDL_Rect both{0, 0, 0, 0};
    if (SDL_IntersectRect(&fill, &region, &both) == SDL_TRUE && SDL_RectEquals(&both, &region)) {
      first = i;
      covered = true;
      break;
    }
  }
  if (!covered) {
    Command clear;
    clear.kind = Command::Kind::Fill;
    clear.clip = region;
    clear.to = region;
    clear.color = _backdrop;
    Execute(clear, region);
  }
  for (std::size_t i = first; i < _commands.size(); ++i) Execute(_commands[i], region);
}

void SceneRenderer::SetBackdrop(Color colour) {
  _backdrop = ToSdl(colour);
  _backdrop.a = 255;
  Invalidate();
}

void SceneRenderer::Execute(const Command& command, const SDL_Rect& region) {
  const SDL_Rect clip = Intersect(command.clip, region);
  const SDL_Rect covered = Intersect(clip, command.to);
  if (covered.w <= 0 || covered.h <= 0) return;
  const SDL_Color c = command.color;
  if (_surface != nullptr && DrawDirectly(command, covered)) return;
  SDL_RenderSetClipRect(_renderer, &clip);
  switch (command.kind) {
    case Command::Kind::Fill:
      // An opaque fill needs no blending, which makes it a plain fill.
      SDL_SetRenderDrawBlendMode(_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(_renderer, &command.to);
      return;
    case Command::Kind::Copy: {
      SDL_Texture* texture = SdlTexture(command.texture);
      if (texture == nullptr) return;
      SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(texture, c.a);
      SDL_RenderCopy(_renderer, texture, &command.from, &command.to);
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
      return;
    }
    case Command::Kind::Geometry: {
      // Untextured geometry blends by the renderer's draw mode, which defaults to none on some
      // backends: translucent plain quads must blend the same on every renderer.
      SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
      static constexpr std::array<int, 6> kIndices{0, 1, 2, 0, 2, 3};
      SDL_RenderGeometry(_renderer, SdlTexture(command.texture), command.vertices.data(), 4,
                         kIndices.data(), 6);
      return;
    }
  }
}

bool SceneRenderer::DrawDirectly(const Command& command, SDL_Rect covered) {
  covered = Intersect(covered, {0, 0, _surface->w, _surface->h});
  if (covered.w <= 0 || covered.h <= 0) return true;
  if (command.kind == Command::Kind::Fill) {
    FillPixels(_surface, covered, command.color);
    return true;
  }
  if (command.kind != Command::Kind::Copy || command.from.w != command.to.w ||
      command.from.h != command.to.h)
    return false;
  if (command.texture == nullptr || command.texture->pixels == nullptr) return false;
  const SDL_Surface* source = command.texture->pixels;
  const int x = command.from.x + covered.x - command.to.x;
  const int y = command.from.y + covered.y - command.to.y;
  if (x < 0 || y < 0 || x + covered.w > source->w || y + covered.h > source->h) return false;
  BlendPixels(source, x, y, _surface, covered, command.color);
  return true;
}

void SceneRenderer::DrawObject(const Object& object, const Affine2& parentToPixels, SDL_Rect clip) {
  if (!object.ActiveSelf() || object.IsBeingDestroyed()) return;
  const Affine2 toPixels = parentToPixels * object.LocalTransform();
  const Mask* mask = object.GetComponent<Mask>();
  const bool masking = mask != nullptr && mask->Enabled();
  if (clip.w <= 0 || clip.h <= 0) return;
  _clip = clip;
  if (!masking || mask->showMaskGraphic) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
      const Component* component = object.ComponentAt(i);
      if (!component->Enabled() || component->IsBeingDestroyed()) continue;
      if (const auto* image = dynamic_cast<const Image*>(component)) DrawImage(*image, toPixels);
      if (const auto* label = dynamic_cast<const Label*>(component)) DrawLabel(*label, toPixels);
    }
  }
  const SDL_Rect childClip = masking ? Intersect(clip, Bounds(object.LocalRect(), toPixels)) : clip;
  for (std::size_t i = 0; i < object.ChildCount(); ++i)
    DrawObject(*object.Child(i), toPixels, childClip);
}

SceneRenderer::Texture* SceneRenderer::SpriteTexture(const std::string& file, int& w, int& h,
                                                     bool& pending) {
  pending = false;
  auto it = _textures.find(file);
  if (it == _textures.end() && _sprites != nullptr && _sprites->HasLoader()) {
    // Never decoded here: one not yet come is waited for by the frames to come, or here.
    if (_waitsForPictures && !_sprites->IsReady(file)) _sprites->FinishPictures({file});
    if (!_sprites->IsReady(file)) {
      pending = true;
      w = h = 0;
      return nullptr;
    }
    // Pixels another renderer of the same scene took, or a file that did not decode, are read
    // from the file below.
    if (const std::shared_ptr<const RgbaImage> pixels = _sprites->TakePicture(file))
      it = _textures.emplace(file, TextureOf(pixels)).first;
  }
  if (it == _textures.end()) {
    LoadedTexture loaded;
    if (SDL_Surface* surface = IMG_Load(file.c_str())) {
      loaded.texture = MakeTexture(surface);
      loaded.w = surface->w;
      loaded.h = surface->h;
      SDL_FreeSurface(surface);
    }
    it = _textures.emplace(file, loaded).first;
  }
  w = it->second.w;
  h = it->second.h;
  return it->second.texture;
}

SceneRenderer::Texture* SceneRenderer::PixelsTexture(const std::shared_ptr<const RgbaImage>& pixels,
                                                     int& w, int& h) {
  auto it = _pixelTextures.find(pixels.get());
  if (it != _pixelTextures.end() && it->second.pixels.lock() != pixels) {
    if (it->second.loaded.texture != nullptr) DropTexture(it->second.loaded.texture);
    _pixelTextures.erase(it);
    it = _pixelTextures.end();
  }
  if (it == _pixelTextures.end()) {
    PixelsTextureEntry entry;
    entry.pixels = pixels;
    if (pixels->IsValid()) {
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<std::uint8_t*>(pixels->pixels.data()), pixels->width, pixels->height, 32,
          pixels->width * 4, SDL_PIXELFORMAT_RGBA32);
      if (surface != nullptr) {
        entry.loaded.texture = MakeTexture(surface);
        entry.loaded.w = pixels->width;
        entry.loaded.h = pixels->height;
        SDL_FreeSurface(surface);
      }
    }
    it = _pixelTextures.emplace(pixels.get(), std::move(entry)).first;
  }
  w = it->second.loaded.w;
  h = it->second.loaded.h;
  return it->second.loaded.texture;
}

void SceneRenderer::DropScaled(std::map<ScaledKey, ScaledPicture>::iterator it) {
  if (it->second.texture != nullptr) DropTexture(it->second.texture);
  _scaledBytes -= it->second.bytes;
  _scaled.erase(it);
}

void SceneRenderer::DropUnusedScaled() {
  // Stretched copies stay a while after their last use: the small hands' faces go to backs and
  // come back every round. Past the budget the ones unused longest go first.
  std::vector<std::pair<std::uint64_t, ScaledKey>> unused;
  for (auto it = _scaled.begin(); it != _scaled.end();) {
    const std::uint64_t idle = _frame - it->second.usedInFrame;
    if (idle > kScaledKeepFrames) {
      DropScaled(it++);
      continue;
    }
    if (idle > 0) unused.emplace_back(it->second.usedInFrame, it->first);
    ++it;
  }
  if (_scaledBytes <= kScaledBudgetBytes) return;
  std::sort(unused.begin(), unused.end());
  for (const auto& [frame, key] : unused) {
    if (_scaledBytes <= kScaledBudgetBytes) break;
    DropScaled(_scaled.find(key));
  }
}

SceneRenderer::Texture* SceneRenderer::ScaledTexture(Texture* texture, const SDL_Rect& from, int w,
                                                     int h) {
  if (texture->pixels == nullptr) return nullptr;
  ScaledPicture& scaled = _scaled[{texture, from.x, from.y, from.w, from.h, w, h}];
  scaled.usedInFrame = _frame;
  if (scaled.texture != nullptr) return scaled.texture;
  // Stretched straight into the copy's own pixels, which the stretch writes whole.
  const auto count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  std::unique_ptr<std::uint32_t[]> buffer(new (std::nothrow) std::uint32_t[count]);
  if (buffer == nullptr) return nullptr;
  SDL_Surface* stretched =
      SDL_CreateRGBSurfaceWithFormatFrom(buffer.get(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (stretched == nullptr) return nullptr;
  SDL_SetSurfaceBlendMode(texture->pixels, SDL_BLENDMODE_NONE);
  SDL_Rect part = from;
  if (SDL_BlitScaled(texture->pixels, &part, stretched, nullptr) != 0) {
    SDL_FreeSurface(stretched);
    return nullptr;
  }
  SDL_SetSurfaceBlendMode(stretched, SDL_BLENDMODE_BLEND);
  scaled.texture = AdoptPixels(stretched, std::move(buffer), nullptr);
  scaled.bytes = static_cast<std::int64_t>(w) * h * 4;
  _scaledBytes += scaled.bytes;
  return scaled.texture;
}

void SceneRenderer::DrawQuad(Texture* texture, Rect source, int textureW, int textureH, Rect dest,
                             const Affine2& toPixels, Color color, const SDL_Rect* part,
                             int slack) {
  if (color.a <= 0) return;
  const SDL_Color c = ToSdl(color);
  // Unrotated and unmirrored, which is nearly everything: a copy to whole pixels, which software
  // renderers do many times faster than two textured triangles.
  SDL_Rect to{};
  if (PixelRect(dest, toPixels, to)) {
    if (to.w <= 0 || to.h <= 0) return;
    if (texture == nullptr) {
      Command fill;
      fill.kind = Command::Kind::Fill;
      fill.to = to;
      fill.color = c;
      Record(fill);
      return;
    }
    SDL_Rect from{static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
                  static_cast<int>(std::lround(source.w)), static_cast<int>(std::lround(source.h))};
    if (from.w <= 0 || from.h <= 0) return;
    // A picture made at its own pixel size (a label's) is copied as it is.
    if (std::abs(to.w - from.w) <= slack && std::abs(to.h - from.h) <= slack) {
      to.w = from.w;
      to.h = from.h;
      if (part != nullptr) {
        to = {to.x + part->x, to.y + part->y, part->w, part->h};
        from = {0, 0, part->w, part->h};
      }
    } else if (_software) {
      if (Texture* scaled = ScaledTexture(texture, from, to.w, to.h)) {
        texture = scaled;
        from = {0, 0, to.w, to.h};
      }
    }
    Command copy;
    copy.kind = Command::Kind::Copy;
    copy.from = from;
    copy.to = to;
    copy.color = c;
    copy.texture = texture;
    Record(copy);
    return;
  }
  const float u0 = textureW > 0 ? source.x / static_cast<float>(textureW) : 0;
  const float u1 = textureW > 0 ? (source.x + source.w) / static_cast<float>(textureW) : 1;
  const float v0 = textureH > 0 ? source.y / static_cast<float>(textureH) : 0;
  const float v1 = textureH > 0 ? (source.y + source.h) / static_cast<float>(textureH) : 1;
  // dest is y-up: its top edge (y + h) takes the source's top row (v0).
  const Vec2 tl = toPixels.Apply({dest.x, dest.y + dest.h});
  const Vec2 tr = toPixels.Apply({dest.x + dest.w, dest.y + dest.h});
  const Vec2 bl = toPixels.Apply({dest.x, dest.y});
  const Vec2 br = toPixels.Apply({dest.x + dest.w, dest.y});
  const std::array<SDL_Vertex, 4> vertices{{{{tl.x, tl.y}, c, {u0, v0}},
                                            {{tr.x, tr.y}, c, {u1, v0}},
                                            {{br.x, br.y}, c, {u1, v1}},
                                            {{bl.x, bl.y}, c, {u0, v1}}}};
  Command geometry;
  geometry.kind = Command::Kind::Geometry;
  geometry.color = c;
  geometry.texture = texture;
  geometry.vertices = vertices;
  const float x0 = std::min({tl.x, tr.x, bl.x, br.x});
  const float y0 = std::min({tl.y, tr.y, bl.y, br.y});
  const float x1 = std::max({tl.x, tr.x, bl.x, br.x});
  const float y1 = std::max({tl.y, tr.y, bl.y, br.y});
  // A pixel more on every side than the corners reach, for the rasteriser's rounding.
  geometry.to = {static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                 static_cast<int>(std::ceil(x1 - x0)) + 3,
                 static_cast<int>(std::ceil(y1 - y0)) + 3};
  Record(geometry);
}

void SceneRenderer::DrawImage(const Image& image, const Affine2& toPixels) {
  const Object& object = image.GetObject();
  const Rect rect = object.LocalRect();
  const Color color = image.DrawColor();
  const Outline* outline = object.GetComponent<Outline>();
  const std::shared_ptr<const Sprite>& sprite = image.ActiveSprite();
  int tw = 0;
  int th = 0;
  Texture* texture = nullptr;
  if (sprite && sprite->pixels) {
    texture = PixelsTexture(sprite->pixels, tw, th);
  } else if (sprite) {
    bool pending = false;
    texture = SpriteTexture(sprite->file, tw, th, pending);
    if (pending) {
      // One wholly outside its mask's window (a tile scrolled off the list) is not waited for.
      const SDL_Rect shown = Intersect(_clip, Bounds(rect, toPixels));
      if (shown.w > 0 && shown.h > 0 &&
          std::find(_pendingFiles.begin(), _pendingFiles.end(), sprite->file) ==
              _pendingFiles.end())
        _pendingFiles.push_back(sprite->file);
      return;
    }
  }
  // A picture the loader resampled to the screen's density is smaller (or larger) than the file
  // the sprite describes: its pieces are found at the same places scaled.
  float kx = 1;
  float ky = 1;
  if (texture != nullptr && sprite && !sprite->pixels && sprite->widthPx > 0 &&
      sprite->heightPx > 0 && (tw != sprite->widthPx || th != sprite->heightPx)) {
    kx = static_cast<float>(tw) / static_cast<float>(sprite->widthPx);
    ky = static_cast<float>(th) / static_cast<float>(sprite->heightPx);
  }
  const auto drawAt = [&](Vec2 offset, Color tint) {
    if (texture == nullptr) {
      // No sprite (or one that failed to load): a plain rectangle in the colour.
      DrawQuad(nullptr, {}, 0, 0, {rect.x + offset.x, rect.y + offset.y, rect.w, rect.h}, toPixels,
               tint);
      return;
    }
    const std::vector<SlicePiece> pieces =
        SliceSprite(*sprite, rect, image.Type() == ImageType::Sliced);
    // Resampled pieces round to whole pixels apart: one copied a pixel short of its place would
    // leave a gap beside the next, so they are stretched to it instead.
    const int slack = pieces.size() > 1 && (kx != 1 || ky != 1) ? 0 : 1;
    for (const SlicePiece& piece : pieces) {
      const Rect source{piece.source.x * kx, piece.source.y * ky, piece.source.w * kx,
                        piece.source.h * ky};
      DrawQuad(texture, source, tw, th,
               {piece.dest.x + offset.x, piece.dest.y + offset.y, piece.dest.w, piece.dest.h},
               toPixels, tint, nullptr, slack);
    }
  };
  if (outline != nullptr && outline->Enabled()) {
    Color tint = outline->effectColor;
    tint.a *= color.a;
    const Vec2 d = outline->effectDistance;
    for (const Vec2 offset : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}})
      drawAt(offset, tint);
  }
  drawAt({}, color);
}

void SceneRenderer::DropPicture(TextPicture& picture) {
  if (picture.fill != nullptr) DropTexture(picture.fill);
  if (picture.shape != nullptr) DropTexture(picture.shape);
  if (picture.baked != nullptr) DropTexture(picture.baked);
  picture.fill = picture.shape = picture.baked = nullptr;
}

SceneRenderer::TextPicture* SceneRenderer::LabelPicture(const Label& label, TextKey key) {
  const std::uint64_t id =
      (static_cast<std::uint64_t>(label.HandleSlot()) << 32) | label.HandleGeneration();
  LabelPictures& pictures = _text[id];
  pictures.usedInFrame = _frame;
  std::vector<TextPicture>& recent = pictures.recent;
  for (std::size_t i = 0; i < recent.size(); ++i) {
    if (recent[i].key == key) {
      std::rotate(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(i),
                  recent.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return &recent.front();
    }
  }
  if (recent.size() >= kRecentPictures) {
    DropPicture(recent.back());
    recent.pop_back();
  }
  recent.insert(recent.begin(), TextPicture{});
  TextPicture& picture = recent.front();
  picture.key = std::move(key);
  MakeLabelPicture(label, picture);
  return &picture;
}

namespace {

// A surface on pixels kept from one label picture to the next: a picture's surfaces are large
// enough that fresh ones would be mapped, and faulted in page by page, every time.
SDL_Surface* ScratchSurface(std::vector<std::uint32_t>& pixels, int w, int h) {
  const auto count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (pixels.size() < count) pixels.resize(count);
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
}

// A texture of part of a surface, sharing its pixels for the copy.
SDL_Surface* PartOf(SDL_Surface* surface, const SDL_Rect& part) {
  auto* pixels = static_cast<Uint8*>(surface->pixels) +
                 static_cast<std::ptrdiff_t>(part.y) * surface->pitch +
                 static_cast<std::ptrdiff_t>(part.x) * 4;
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels, part.w, part.h, 32, surface->pitch,
                                            SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

void SceneRenderer::MakeLabelPicture(const Label& label, TextPicture& picture) {
  ++_textRenders;
  const TextKey& key = picture.key;
  const TextStyle& style = key.style;
  const int w = key.w;
  const int h = key.h;
  const float pixelScale = key.pixelScale;
  // A baked outline is blended from the text's own alpha, which is the white copy's.
  const bool needsShape = key.outlined;
  const TextLayout layout =
      LayOutText(key.text, style, label.GetObject().Size(), _fonts, pixelScale);
  SDL_Surface* fill = ScratchSurface(_textPixels, w, h);
  SDL_Surface* shape =
      needsShape ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
  const auto release = [&] {
    if (fill != nullptr) SDL_FreeSurface(fill);
    if (shape != nullptr) SDL_FreeSurface(shape);
  };
  if (fill == nullptr || (needsShape && shape == nullptr)) {
    release();
    return;
  }
  // Transparent in the text's own colour, so blended glyph edges keep their hue.
  const SDL_Color base = ToSdl(style.color);
  SetPixels(fill, {base.r, base.g, base.b, 0});
  if (shape != nullptr) SetPixels(shape, {255, 255, 255, 0});
  SDL_Rect ink{0, 0, 0, 0};
  for (const TextLine& line : layout.lines) {
    for (const TextRun& run : line.runs) {
      const int x = static_cast<int>(std::lround(run.x));
      const int top = static_cast<int>(
          std::lround(line.baseline - _fonts.Metrics(style.font, run.size).ascent));
      _fonts.Draw(fill, style.font, run.size, run.text, ToSdl(run.color), x, top, &ink);
      if (shape != nullptr) {
        SDL_Color white{255, 255, 255, ToSdl(run.color).a};
        _fonts.Draw(shape, style.font, run.size, run.text, white, x, top);
      }
    }
  }
  if (!key.cropped) ink = {0, 0, w, h};
  if (ink.w <= 0 || ink.h <= 0) {  // nothing but spaces
    release();
    return;
  }
  if (key.baked) {
    const Vec2 d = key.distance;
    const int mx = static_cast<int>(std::ceil(std::fabs(d.x) * pixelScale));
    const int my = static_cast<int>(std::ceil(std::fabs(d.y) * pixelScale));
    SDL_Surface* both = ScratchSurface(_bakedPixels, w + 2 * mx, h + 2 * my);
    if (both != nullptr) {
      const SDL_Color shade = ToSdl(key.shade);
      SetPixels(both, {shade.r, shade.g, shade.b, 0});
      const int px = static_cast<int>(std::lround(d.x * pixelScale));
      const int py = static_cast<int>(std::lround(-d.y * pixelScale));
      // Surfaces made here never need locking: their pixels are there to write.
      for (const auto& [ox, oy] :
           {std::pair{px, py}, std::pair{px, -py}, std::pair{-px, py}, std::pair{-px, -py}})
        ShadePixels(fill, ink, shade, both, mx + ox, my + oy);
      // Only the ink: the rest of the text's picture is transparent and changes nothing.
      BlendPixels(fill, ink.x, ink.y, both, {mx + ink.x, my + ink.y, ink.w, ink.h},
                  {255, 255, 255, 255});
      // The ink and its four shifted shadows.
      SDL_Rect part{ink.x + mx - std::abs(px), ink.y + my - std::abs(py), ink.w + 2 * std::abs(px),
                    ink.h + 2 * std::abs(py)};
      const SDL_Rect whole{0, 0, both->w, both->h};
      part = key.cropped ? Intersect(part, whole) : whole;
      if (SDL_Surface* piece = PartOf(both, part)) {
        picture.baked = MakeTexture(piece);
        SDL_FreeSurface(piece);
      }
      picture.marginX = mx;
      picture.marginY = my;
      picture.part = part;
      SDL_FreeSurface(both);
    }
    release();
    return;
  }
  picture.part = ink;
  if (SDL_Surface* piece = PartOf(fill, ink)) {
    picture.fill = MakeTexture(piece);
    SDL_FreeSurface(piece);
  }
  if (shape != nullptr) {
    if (SDL_Surface* piece = PartOf(shape, ink)) {
      picture.shape = MakeTexture(piece);
      SDL_FreeSurface(piece);
    }
  }
  release();
}

void SceneRenderer::DrawLabel(const Label& label, const Affine2& toPixels) {
  if (label.Text().empty()) return;
  const Object& object = label.GetObject();
  const Rect rect = object.LocalRect();
  // Text is set at the pixel size it covers on screen, so it stays sharp at any window size.
  const float pixelScale = toPixels.ScaleY();
  const int w = static_cast<int>(std::ceil(rect.w * pixelScale));
  const int h = static_cast<int>(std::ceil(rect.h * pixelScale));
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return;
  const Outline* outline = object.GetComponent<Outline>();
  const bool outlined = outline != nullptr && outline->Enabled();
  TextKey key;
  key.text = label.Text();
  key.style = label.Style();
  key.pixelScale = pixelScale;
  key.w = w;
  key.h = h;
  key.baked = _software && outlined;
  key.outlined = outlined && !key.baked;
  // The margins of a baked picture, in pixels and in layout units.
  int marginX = 0;
  int marginY = 0;
  if (key.baked) {
    key.shade = outline->effectColor;
    key.distance = outline->effectDistance;
    marginX = static_cast<int>(std::ceil(std::fabs(key.distance.x) * pixelScale));
    marginY = static_cast<int>(std::ceil(std::fabs(key.distance.y) * pixelScale));
  }
  const float mx = static_cast<float>(marginX) / pixelScale;
  const float my = static_cast<float>(marginY) / pixelScale;
  const int bw = w + 2 * marginX;
  const int bh = h + 2 * marginY;
  const Rect bakedRect{rect.x - mx, rect.y - my, rect.w + 2 * mx, rect.h + 2 * my};
  key.cropped =
      key.baked ? CopiesExactly(bakedRect, toPixels, bw, bh) : CopiesExactly(rect, toPixels, w, h);
  if (key.outlined) {
    const Vec2 d = outline->effectDistance;
    for (const Vec2 offset : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}})
      key.cropped =
          key.cropped &&
          CopiesExactly({rect.x + offset.x, rect.y + offset.y, rect.w, rect.h}, toPixels, w, h);
  }
  TextPicture* picture = LabelPicture(label, std::move(key));
  if (picture == nullptr) return;
  const SDL_Rect* part = picture->key.cropped ? &picture->part : nullptr;
  Color tint = label.StateTint();
  tint.a *= label.FadeAlpha();
  if (picture->baked != nullptr) {
    DrawQuad(picture->baked, {0, 0, static_cast<float>(bw), static_cast<float>(bh)}, bw, bh,
             bakedRect, toPixels, tint, part);
    return;
  }
  if (picture->fill == nullptr) return;
  if (outlined && picture->shape != nullptr) {
    Color shade = outline->effectColor;
    shade.a *= tint.a;
    const Vec2 d = outline->effectDistance;
    for (const Vec2 offset : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}}) {
      DrawQuad(picture->shape, {0, 0, static_cast<float>(w), static_cast<float>(h)}, w, h,
               {rect.x + offset.x, rect.y + offset.y, rect.w, rect.h}, toPixels, shade, part);
    }
  }
  DrawQuad(picture->fill, {0, 0, static_cast<float>(w), static_cast<float>(h)}, w, h, rect,
           toPixels, tint, part);
}

}  // namespace cw
