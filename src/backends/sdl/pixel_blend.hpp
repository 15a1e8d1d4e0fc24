#pragma once

#include <SDL.h>

namespace cw {

// Drawing straight onto RGBA32 surfaces in memory, for the off-screen picture. SDL's software
// renderer takes slow general paths for most of what a frame draws there: translucent fills of
// this pixel format, and any copy with a tint. These loops give the same pixels as SDL's blends
// (fills exactly; copies to within a unit of rounding) several times faster.

// Fills `area` (clipped to the target) with the colour: replaced when opaque, else blended over.
void FillPixels(SDL_Surface* target, SDL_Rect area, SDL_Color color);
// Sets every pixel of the target to the colour as it is, alpha included. Unlike SDL's fill, which
// streams past the cache, the pixels stay cached for the drawing that follows.
void SetPixels(SDL_Surface* target, SDL_Color color);

// Blends the source's pixels from (fromX, fromY) onward over `to` of the target, pixel for pixel
// (no stretching), each multiplied by `tint` first. `to` must lie inside the target and the
// matching part inside the source. Fully transparent source pixels leave the target as it is.
void BlendPixels(const SDL_Surface* source, int fromX, int fromY, SDL_Surface* target,
                 const SDL_Rect& to, SDL_Color tint);

// Blends `shade` over the target through the alpha of the `part` of the source (the shape of a
// text, say), with the source's top-left corner at (x, y) of the target, clipped to the target:
// in the integer steps of SDL's own tinted blit of a white picture, so the pixels are the same.
void ShadePixels(const SDL_Surface* source, const SDL_Rect& part, SDL_Color shade,
                 SDL_Surface* target, int x, int y);

}  // namespace cw
