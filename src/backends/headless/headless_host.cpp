#include "backends/headless/headless_host.hpp"

#include "backends/sdl/sdl_image_codec.hpp"
#include "services/picture_files.hpp"

namespace cw {

HeadlessHost::HeadlessHost(Engine& engine, int widthPx, int heightPx, Vec2 winSize)
    : _engine(engine),
      _fonts(nullptr),
      _target(widthPx, heightPx),
      _camera{winSize, widthPx, heightPx} {
  auto fonts = std::make_unique<TtfFonts>();
  _fonts = fonts.get();
  engine.SetTextMeasurer(std::move(fonts));
  // The art drawn nearest the picture's own density.
  engine.Sprites().ChooseDensity(_camera.Scale());
  engine.Sprites().SetLoader(std::make_unique<PictureLoader>(
      DecodeFilesWith(std::make_shared<SdlImageCodec>()), PictureLoader::Mode::Thread));
  if (_target.Ready()) {
    _renderer = std::make_unique<SceneRenderer>(_target.Renderer(), *_fonts);
    // The surface keeps the last picture, so a frame draws only what changed.
    _renderer->SetKeepsPicture(true);
    // Only what a frame shows is waited for; the rest goes on being decoded meanwhile.
    _renderer->SetWaitsForPictures(true);
    _renderer->DrawOnto(_target.Surface());
  }
}

bool HeadlessHost::Render() {
  return _renderer && _renderer->Draw(_engine, _camera);
}

bool HeadlessHost::Screenshot(const std::string& file, std::string& error) {
  if (!_renderer) {
    error = "no off-screen renderer";
    return false;
  }
  // A saved picture is always the whole scene.
  _engine.Sprites().FinishPictures();
  Render();
  return _target.SavePng(file, error);
}

Vec2 HeadlessHost::PixelToWorld(int x, int y) const {
  return _camera.PixelsToWorld({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
}

}  // namespace cw
