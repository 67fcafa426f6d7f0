// Showing the picture in the window: with a graphics card through two
// textures (the picture with its arrow, then enlarged by whole numbers),
// without one painted on the processor in one pass; and F12's screenshot.
#include <cstdio>

#include "platform/png_writer.h"
#include "platform/screenshot_name.h"
#include "platform/sdl/sdl_platform.h"

namespace platform {

PointerPlace SdlPlatform::pointer() {
  int halfX = 0;
  int y = 0;
  mouse_.position(windowView_, &halfX, &y);
  return {mouse_.visible(), halfX / 2, y};
}

void SdlPlatform::present(const PointerPlace& pointer) {
  if (onWindowSurface_ || (scaleOnProcessor_ && direct_ != nullptr)) {
    presentOnProcessor(pointer);
  } else {
    presentWithTextures(pointer);
  }
  forcePump_ = true;  // the present may have read events off the connection
  if (presentListener_) presentListener_(surface_);
}

void SdlPlatform::presentWithTextures(const PointerPlace& pointer) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return;
  std::optional<FramePainter::Arrow> arrow;
  if (pointer.visible) arrow = FramePainter::Arrow{pointer.x, pointer.y};
  // At the picture's own size: the graphics card enlarges it.
  painter_.paint(surface_, pixels_, arrow, static_cast<std::uint32_t*>(pixels), pitch / 4);
  SDL_UnlockTexture(picture_);

  SDL_Texture* last = picture_;
  if (enlarged_ != nullptr && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    last = enlarged_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect destination = {outputView_.left, outputView_.top, outputView_.width, outputView_.height};
  SDL_RenderCopy(renderer_, last, nullptr, &destination);
  SDL_RenderPresent(renderer_);
}

void SdlPlatform::presentOnProcessor(const PointerPlace& pointer) {
  std::optional<FramePainter::Arrow> arrow;
  if (pointer.visible) arrow = FramePainter::Arrow{pointer.x, pointer.y};
  SDL_Rect destination = {outputView_.left, outputView_.top, outputView_.width, outputView_.height};
  if (onWindowSurface_) {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) return;
    if (target->w != outputWidth_ || target->h != outputHeight_) {
      updateLayout();
      destination = {outputView_.left, outputView_.top, outputView_.width, outputView_.height};
    }
    // New memory after a change of size holds nothing yet; an exposed
    // window may have lost its bars.
    const bool whole = policy_.redrawDue();
    if (whole) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    // The window's memory keeps the last frame: only the rows that show
    // changed source rows need painting and sending to the display.
    int first = 0, last = screenHeight - 1;
    if (!whole) {
      const SurfaceArea changed = policy_.changedSincePresent(pointer);
      if (changed.empty()) return;
      first = changed.top;
      last = changed.bottom;
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    auto* row = static_cast<std::uint8_t*>(target->pixels) +
                static_cast<std::ptrdiff_t>(destination.y) * target->pitch;
    const FramePainter::Rows rows = painter_.paint(
        surface_, pixels_, arrow, reinterpret_cast<std::uint32_t*>(row) + destination.x,
        target->pitch / 4, first, last);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else if (rows.count > 0) {
      const SDL_Rect changed = {destination.x, destination.y + rows.first, destination.w,
                                rows.count};
      SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
    }
    return;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(direct_, nullptr, &pixels, &pitch) != 0) return;
  painter_.paint(surface_, pixels_, arrow, static_cast<std::uint32_t*>(pixels), pitch / 4);
  SDL_UnlockTexture(direct_);
  // The window keeps what was drawn; the bars need painting only after a
  // change of size or an exposure.
  if (policy_.redrawDue()) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderCopy(renderer_, direct_, nullptr, &destination);
  SDL_RenderPresent(renderer_);
}

void SdlPlatform::saveScreenshot() {
  if (surface_ == nullptr) return;
  std::optional<std::string> name = nextScreenshotName(files_);
  if (!name) return;
  std::vector<std::uint8_t> png = encodeScreenPng(surface_, colours_);
  // The program's own boxes belong to the program; the window can only say
  // on its terminal that a screenshot was not written.
  if (png.empty() || !files_.write(*name, png)) {
    std::fprintf(stderr, "Zorbit: could not write %s\n", name->c_str());
  } else if (screenshotListener_) {
    screenshotListener_(*name);
  }
}
}  // namespace platform
