#include "platform/sdl/sdl_platform.h"

#include <SDL_syswm.h>
#include <poll.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZORBIT_WITH_XLIB)
#include <X11/Xatom.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <thread>

#include "platform/clock_reading.h"
#include "platform/end_signals.h"
#include "platform/png_writer.h"
#include "platform/pointer_arrow.h"
#include "platform/screenshot_name.h"
#include "platform/sdl/sdl_keys.h"

namespace platform {
namespace {

// The file descriptor of the window's X display connection, or -1 for other
// video systems; readable when events wait to be read.
int displayConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    return ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return -1;
}

#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZORBIT_WITH_XLIB)
// An X error (a window that has gone) would otherwise end the program.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The window that an EWMH property on `owner` names, or None.
::Window windowProperty(Display* display, ::Window owner, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window named = None;
  if (XGetWindowProperty(display, owner, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    if (type == XA_WINDOW && format == 32 && count == 1) named = *reinterpret_cast<::Window*>(data);
    XFree(data);
  }
  return named;
}

// Whether a running window manager says that it shows windows full screen:
// its check window names itself (a manager that ended leaves the root's
// property behind) and its supported list holds _NET_WM_STATE_FULLSCREEN.
bool managerDoesFullScreen(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (check == None || supported == None || fullScreen == None) return false;
  const ::Window root = DefaultRootWindow(display);
  const ::Window manager = windowProperty(display, root, check);
  if (manager == None) return false;
  XSync(display, False);
  auto previous = XSetErrorHandler(ignoreXError);
  const bool alive = windowProperty(display, manager, check) == manager;
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!alive) return false;

  bool found = false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    if (type == XA_ATOM && format == 32)
      found = std::find(atoms, atoms + count, fullScreen) != atoms + count;
    XFree(data);
  }
  return found;
}
#endif

// Whether the desktop answers SDL's full-screen request. On X that takes a
// window manager: without one the request goes unanswered while SDL takes
// the window to have the display's size, and the picture would be laid out
// for a size the window does not have. Other video systems always answer.
bool desktopDoesFullScreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(ZORBIT_WITH_XLIB)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    return managerDoesFullScreen(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return true;
}

// A poll sleeps only after this many polls in a row found nothing new, so
// that the loop that polls has seen the last input before it sleeps.
constexpr int quietPolls = 4;
// With nothing due a sleep lasts this long at most: a wait the program did
// not name is late by that much, never lost.
constexpr auto idleLimit = std::chrono::milliseconds(100);
// Sleeps end this much after the clock reaches the moment asked for, so
// that the program's clock reads past it.
constexpr auto wakeMargin = std::chrono::microseconds(50);

// The surface shown with the 4:3 shape of a CRT is 320 x 240 window pixels
// at the smallest; the first window is three times that where it fits.
constexpr int shownHeight = screenWidth * 3 / 4;
constexpr int windowMultiple = 3;
constexpr int decorationAllowance = 40;  // title bar and frame around the window

constexpr std::uint32_t opaqueBlack = 0xFF000000u;

int buttonBit(std::uint8_t sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return 1;
  if (sdlButton == SDL_BUTTON_RIGHT) return 2;
  return 0;
}

void setScaleMode(SDL_Texture* texture, bool smooth) {
#if SDL_VERSION_ATLEAST(2, 0, 12)
  SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
#else
  (void)texture;
  (void)smooth;
#endif
}

// Creates a texture with the given smoothing; older SDL reads the hint when a
// texture is made, newer SDL takes the mode per texture.
SDL_Texture* makeTexture(SDL_Renderer* renderer, int access, int width, int height, bool smooth) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, smooth ? "linear" : "nearest");
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, width, height);
  if (texture != nullptr) setScaleMode(texture, smooth);
  return texture;
}

// Whether SDL found a real display. Without one SDL falls back to its
// offscreen driver, whose windows nobody sees: that counts as no display
// unless SDL_VIDEODRIVER asked for it.
bool showsOnAScreen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked != nullptr && name == asked;
}

constexpr const char* noDisplayMessage =
    "Zorbit: no display found - run it in a desktop session, or set DISPLAY to your X display "
    "(for example DISPLAY=:0)";

// Whether the environment names a display to open. SDL would otherwise try
// every video driver it has, and the Wayland library complains on the
// terminal when it finds no compositor. SDL_VIDEODRIVER is the user's own
// choice and always counts. (Only systems with X or Wayland have the
// variables.)
bool displayNamed() {
#if defined(__unix__) && !defined(__APPLE__)
  auto given = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
  };
  return given("SDL_VIDEODRIVER") || given("DISPLAY") || given("WAYLAND_DISPLAY");
#else
  return true;
#endif
}

// Whether the machine has a graphics device for GL to drive (on Linux, a
// node under /dev/dri); other systems are taken to have one.
bool hasGraphicsDevice() {
#if defined(__linux__)
  return ::access("/dev/dri", F_OK) == 0;
#else
  return true;
#endif
}

// Whether the painter's 0xAARRGGBB words can go straight into the window's
// memory: four bytes a pixel, red, green and blue where the words have them
// (the alpha byte is either ignored or kept opaque).
bool takesOurPixels(const SDL_Surface* target) {
  if (target == nullptr || target->format == nullptr) return false;
  const SDL_PixelFormat& f = *target->format;
  return f.BytesPerPixel == 4 && f.Rmask == 0x00FF0000u && f.Gmask == 0x0000FF00u &&
         f.Bmask == 0x000000FFu && (f.Amask == 0 || f.Amask == 0xFF000000u);
}

// Whether the renderer just made draws with GL that runs on the processor
// (a machine without a graphics card, or a virtual display).
bool rendersOnTheProcessor() {
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (SDL_GL_GetCurrentContext() == nullptr || getString == nullptr) return false;
  constexpr unsigned int glRenderer = 0x1F01;
  const unsigned char* name = getString(glRenderer);
  if (name == nullptr) return false;
  std::string text = reinterpret_cast<const char*>(name);
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (text.find(software) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// SdlPlatform: life cycle and window

SdlPlatform::SdlPlatform(std::string tail) : tail_(std::move(tail)) {}

SdlPlatform::~SdlPlatform() {
  closeWindow();
  if (sdlStarted_) SDL_Quit();
}

bool SdlPlatform::openWindow() {
  int multiple = windowMultiple;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    while (multiple > 1 && (screenWidth * multiple > usable.w ||
                            shownHeight * multiple + decorationAllowance > usable.h)) {
      --multiple;
    }
  }
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             screenWidth * multiple, shownHeight * multiple,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) return false;
  SDL_SetWindowMinimumSize(window_, screenWidth, shownHeight);

  // Without a graphics device GL could only run on the processor; trying it
  // would cost tens of milliseconds of start-up for nothing.
  renderer_ =
      hasGraphicsDevice()
          ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE)
          : nullptr;
  if (renderer_ != nullptr && rendersOnTheProcessor()) {
    // GL emulated on the processor costs tens of milliseconds a present;
    // SDL's own blitter into the window's shared memory costs a few.
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  scaleOnProcessor_ = false;
  onWindowSurface_ = false;
  if (renderer_ == nullptr) {
    // The window's own memory (shared with the X server where it can be),
    // never a texture drawn with GL on the processor.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    scaleOnProcessor_ = true;
    onWindowSurface_ = takesOurPixels(SDL_GetWindowSurface(window_));
    // SDL's own blitter converts for a window of another pixel format.
    if (!onWindowSurface_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ == nullptr && !onWindowSurface_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  if (onWindowSurface_) {
    canUseTarget_ = false;
    updateLayout();
  } else {
    SDL_RendererInfo info;
    canUseTarget_ = SDL_GetRendererInfo(renderer_, &info) == 0 &&
                    (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    if (!prepareTextures()) {
      closeWindow();
      return false;
    }
  }
  SDL_StartTextInput();
  displayFd_ = displayConnection(window_);
  return true;
}

void SdlPlatform::closeWindow() {
  if (direct_ != nullptr) SDL_DestroyTexture(direct_);
  direct_ = nullptr;
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  enlarged_ = nullptr;
  picture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  displayFd_ = -1;
  onWindowSurface_ = false;
  coversDisplay_ = false;
}

bool SdlPlatform::prepareTextures() {
  if (renderer_ == nullptr) return false;
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  enlarged_ = nullptr;
  picture_ = makeTexture(renderer_, SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight, false);
  if (picture_ == nullptr) return false;
  enlargedScale_ = {0, 0};  // made by updateLayout for the output size
  updateLayout();
  return true;
}

void SdlPlatform::updateLayout() {
  if (window_ == nullptr || (renderer_ == nullptr && !onWindowSurface_)) return;
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  outputWidth_ = windowWidth_;
  outputHeight_ = windowHeight_;
  if (onWindowSurface_) {
    // A changed size makes SDL give the window new memory of the new size.
    if (SDL_Surface* target = SDL_GetWindowSurface(window_)) {
      outputWidth_ = target->w;
      outputHeight_ = target->h;
    }
  } else if (SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_) != 0) {
    outputWidth_ = windowWidth_;
    outputHeight_ = windowHeight_;
  }
  windowWidth_ = std::max(1, windowWidth_);
  windowHeight_ = std::max(1, windowHeight_);
  outputWidth_ = std::max(1, outputWidth_);
  outputHeight_ = std::max(1, outputHeight_);
  windowView_ = Viewport::fit(windowWidth_, windowHeight_);
  outputView_ =
      windowWidth_ == outputWidth_ && windowHeight_ == outputHeight_
          ? windowView_
          : windowView_.scaledTo(windowWidth_, windowHeight_, outputWidth_, outputHeight_);
  mustRedraw_ = true;
  forcePump_ = true;

  if (scaleOnProcessor_) {
    painter_.setSize(outputView_.width, outputView_.height);
    if (onWindowSurface_) return;
    if (direct_ != nullptr) SDL_DestroyTexture(direct_);
    direct_ = makeTexture(renderer_, SDL_TEXTUREACCESS_STREAMING, outputView_.width,
                          outputView_.height, false);
    return;
  }
  if (!canUseTarget_) return;
  SDL_RendererInfo info;
  int maxSide = 0;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    maxSide = std::min(info.max_texture_width, info.max_texture_height);
  }
  IntegerScale scale = integerScaleFor(outputView_.width, outputView_.height, maxSide);
  if (enlarged_ != nullptr && scale.x == enlargedScale_.x && scale.y == enlargedScale_.y) return;
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  enlargedScale_ = scale;
  // Without the intermediate texture the picture is drawn straight to the
  // window without smoothing, which is still sharp.
  enlarged_ = makeTexture(renderer_, SDL_TEXTUREACCESS_TARGET, screenWidth * scale.x,
                          screenHeight * scale.y, true);
}

void SdlPlatform::enterGraphics(const std::uint8_t* surface) {
  if (!sdlStarted_ && !mouseReset()) return;
  if (window_ == nullptr && !openWindow()) return;
  surface_ = surface;
  for (auto& c : colours_) c = {0, 0, 0};
  for (int i = 0; i < 256; ++i) pixels_.setColour(i, opaqueBlack);
  coloursChanged_ = true;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  SDL_ShowCursor(SDL_DISABLE);
  updateLayout();
  presentedSlot_ = -1;
  presentIfDue();
}

void SdlPlatform::leaveGraphics() {
  closeWindow();
  surface_ = nullptr;
}

void SdlPlatform::setColour(int index, int red, int green, int blue) {
  if (index < 0 || index > 255) return;
  std::array<std::uint8_t, 3> c = {static_cast<std::uint8_t>(red & 63),
                                   static_cast<std::uint8_t>(green & 63),
                                   static_cast<std::uint8_t>(blue & 63)};
  if (c == colours_[index]) return;
  colours_[index] = c;
  pixels_.setColour(index, opaquePixelOf6(c[0], c[1], c[2]));
  coloursChanged_ = true;
}

// ---------------------------------------------------------------------------
// Presenting

std::int64_t SdlPlatform::slotAt(Clock::time_point t) const {
  return (t - epoch_) / refreshPeriod_;
}

void SdlPlatform::waitRefresh() {
  pump(Poll::refresh);
  Clock::time_point next = epoch_ + (slotAt(Clock::now()) + 1) * refreshPeriod_;
  std::this_thread::sleep_until(next);
  if (!sdlStarted_) return;
  drainEvents(true);
  addRepeats();
  presentIfDue();
}

SdlPlatform::Shown SdlPlatform::presentIfDue() {
  if ((renderer_ == nullptr && !onWindowSurface_) || surface_ == nullptr) return Shown::upToDate;
  int halfX = 0;
  int y = 0;
  mouse_.position(windowView_, &halfX, &y);
  bool pointerMoved =
      mouse_.visible() != presentedPointerVisible_ ||
      (mouse_.visible() && (halfX / 2 != presentedPointerX_ || y != presentedPointerY_));
  bool known = coloursChanged_ || mustRedraw_ || pointerMoved;
  std::int64_t slot = slotAt(Clock::now());
  if (slot == presentedSlot_) return known ? Shown::changeWaiting : Shown::unchecked;
  bool changed = known;
  if (!changed) {
    if (slot == comparedSlot_) return Shown::unchecked;
    comparedSlot_ = slot;
    changed = std::memcmp(presented_.data(), surface_, screenBytes) != 0;
  }
  if (changed) presentInSlot(slot);
  return Shown::upToDate;
}

void SdlPlatform::presentInSlot(std::int64_t slot) {
  present();
  presentedSlot_ = slot;
  comparedSlot_ = slot;
}

void SdlPlatform::present() {
  int halfX = 0;
  int y = 0;
  mouse_.position(windowView_, &halfX, &y);
  const bool visible = mouse_.visible();
  const int pointerX = halfX / 2;

  if (onWindowSurface_ || (scaleOnProcessor_ && direct_ != nullptr)) {
    presentOnProcessor(visible, pointerX, y);
  } else {
    presentWithTextures(visible, pointerX, y);
  }
  std::memcpy(presented_.data(), surface_, screenBytes);
  ++presents_;
  forcePump_ = true;  // the present may have read events off the connection
  if (presentListener_) presentListener_(presented_.data());

  coloursChanged_ = false;
  mustRedraw_ = false;
  presentedPointerVisible_ = visible;
  presentedPointerX_ = pointerX;
  presentedPointerY_ = y;
}

void SdlPlatform::presentWithTextures(bool visible, int pointerX, int y) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return;
  std::optional<FramePainter::Arrow> arrow;
  if (visible) arrow = FramePainter::Arrow{pointerX, y};
  paintUnscaled(surface_, pixels_, arrow, static_cast<std::uint32_t*>(pixels), pitch / 4);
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

void SdlPlatform::presentOnProcessor(bool visible, int pointerX, int y) {
  std::optional<FramePainter::Arrow> arrow;
  if (visible) arrow = FramePainter::Arrow{pointerX, y};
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
    const bool whole = mustRedraw_;
    if (whole) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    // The window's memory keeps the last frame: only the rows that show
    // changed source rows need painting and sending to the display.
    int first = 0, last = screenHeight - 1;
    if (!whole && !coloursChanged_) changedRows(visible, pointerX, y, &first, &last);
    if (first > last) return;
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
  if (mustRedraw_) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderCopy(renderer_, direct_, nullptr, &destination);
  SDL_RenderPresent(renderer_);
}

void SdlPlatform::changedRows(bool visible, int pointerX, int y, int* first, int* last) const {
  *first = screenHeight;
  *last = -1;
  auto include = [&](int from, int to) {
    *first = std::min(*first, std::max(from, 0));
    *last = std::max(*last, std::min(to, screenHeight - 1));
  };
  for (int row = 0; row < screenHeight; ++row) {
    const std::size_t at = static_cast<std::size_t>(row) * screenWidth;
    if (std::memcmp(presented_.data() + at, surface_ + at, screenWidth) != 0) include(row, row);
  }
  const bool moved = visible != presentedPointerVisible_ ||
                     (visible && (pointerX != presentedPointerX_ || y != presentedPointerY_));
  if (!moved) return;
  if (presentedPointerVisible_) {
    include(presentedPointerY_, presentedPointerY_ + arrowHeight - 1);
  }
  if (visible) include(y, y + arrowHeight - 1);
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

// ---------------------------------------------------------------------------
// Events

void SdlPlatform::pump(Poll poll) {
  if (const char* signal = takeEndSignal()) {
    if (endHandler_) endHandler_(signal);
    closeWindow();
    if (sdlStarted_) SDL_Quit();
    endBySignal();
  }
  if (!sdlStarted_) return;
  bool fresh = drainEvents(systemPumpDue());
  fresh = addRepeats() || fresh;
  const Shown shown = presentIfDue();
  if (poll == Poll::refresh) return;
  if (fresh || (poll == Poll::keyboard && keyboard_.size() > 0)) {
    quietPolls_ = 0;
    return;
  }
  if (poll != Poll::idle && ++quietPolls_ < quietPolls) return;
  sleepUntilDue(shown);
}

void SdlPlatform::sleepUntilDue(Shown shown) {
  const Clock::time_point now = Clock::now();
  bool changeWaiting = shown == Shown::changeWaiting;
  // A picture drawn since this slot's comparison (a blink drawn right after
  // the wake for it) is shown before sleeping when the slot has no present
  // yet, and waits for the next slot only after one. A poll that has just
  // compared or presented knows the window to be up to date.
  if (shown == Shown::unchecked && std::memcmp(presented_.data(), surface_, screenBytes) != 0) {
    const std::int64_t slot = slotAt(now);
    if (slot != presentedSlot_) {
      // Shown now; the next quiet poll sleeps, after the loop has seen that
      // this one returned.
      presentInSlot(slot);
      return;
    }
    changeWaiting = true;
  }
  Clock::time_point until = now + idleLimit;
  if (changeWaiting) until = std::min(until, epoch_ + (slotAt(now) + 1) * refreshPeriod_);
  if (std::optional<std::uint64_t> repeatMs = keyboard_.nextRepeatMs()) {
    until = std::min(until, epoch_ + std::chrono::milliseconds(*repeatMs));
  }
  // A moment further away than this sleep's end stays named: a loop that
  // polls twice a pass (keys, then the mouse) names it once, and the second
  // sleep must still end there.
  bool forMoment = false;
  if (wakeMoment_) {
    const Clock::time_point moment = whenClockReaches(*wakeMoment_);
    if (moment <= until) {
      until = moment;
      forMoment = true;
      wakeMoment_.reset();
    }
  }
  if (until > now && waitForInput(until)) {
    drainEvents(true);
    addRepeats();
    quietPolls_ = 0;
    return;
  }
  // The program acts at this moment: let its loop see the clock before the
  // next sleep.
  if (forMoment) quietPolls_ = 0;
}

SdlPlatform::Clock::time_point SdlPlatform::whenClockReaches(float moment) const {
  const Clock::time_point now = Clock::now();
  const auto ahead =
      std::chrono::duration<double>(secondsUntilReading(moment, secondsSinceMidnight()));
  return now + std::chrono::duration_cast<Clock::duration>(ahead) + wakeMargin;
}

bool SdlPlatform::systemPumpDue() {
  if (displayFd_ < 0 || forcePump_) return true;
  if (slotAt(Clock::now()) != pumpedSlot_) return true;
  pollfd connection{displayFd_, POLLIN, 0};
  return ::poll(&connection, 1, 0) > 0;
}

bool SdlPlatform::waitForInput(Clock::time_point until) {
  const auto left = std::max(Clock::duration::zero(), until - Clock::now());
  if (displayFd_ >= 0) {
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec timeout{static_cast<time_t>(nanoseconds / 1000000000),
                     static_cast<long>(nanoseconds % 1000000000)};
    pollfd connection{displayFd_, POLLIN, 0};
    return ::ppoll(&connection, 1, &timeout, nullptr) > 0;
  }
  // Other video systems wait in SDL, to the millisecond, rounded up.
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(milliseconds)) == 0) return false;
  handleEvent(event);
  return true;
}

bool SdlPlatform::drainEvents(bool pumpSystem) {
  if (pumpSystem) {
    SDL_PumpEvents();
    pumpedSlot_ = slotAt(Clock::now());
    forcePump_ = false;
  }
  SDL_Event event;
  bool any = false;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    handleEvent(event);
    any = true;
  }
  keyboard_.settleKeypad();
  return any;
}

void SdlPlatform::handleEvent(const SDL_Event& event) {
  if (event.type != SDL_TEXTINPUT) keyboard_.settleKeypad();
  switch (event.type) {
    case SDL_QUIT:
      requestClose();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          requestClose();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          updateLayout();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          mustRedraw_ = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          // SDL clamps the pointer to the window and reports nothing once
          // it has left: one pixel beyond the edge it crossed, so that
          // pushing it off the right side reads x 640 as on the PC.
          mouse_.pointerLeft(windowWidth_, windowHeight_);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Key and button releases may go to the other window.
          keyboard_.focusLost();
          mouse_.forgetButtons();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      mustRedraw_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      prepareTextures();
      break;
    case SDL_MOUSEMOTION:
      mouse_.pointerAt(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      mouse_.pointerAt(event.button.x, event.button.y);
      mouse_.buttonsDown(buttonBit(event.button.button));
      break;
    case SDL_MOUSEBUTTONUP:
      mouse_.pointerAt(event.button.x, event.button.y);
      mouse_.buttonsUp(buttonBit(event.button.button));
      break;
    case SDL_KEYDOWN:
      handleKeyDown(event.key);
      break;
    case SDL_KEYUP:
      keyboard_.keyUp(event.key.keysym.scancode);
      break;
    case SDL_TEXTINPUT:
      keyboard_.text(event.text.text);
      break;
    default:
      break;
  }
}

void SdlPlatform::handleKeyDown(const SDL_KeyboardEvent& key) {
  // The system's own repeats are ignored, with the text each one types.
  if (key.repeat != 0) {
    keyboard_.systemRepeat();
    return;
  }
  const KeyAction action =
      keyboard_.keyDown(key.keysym.scancode, meaningOfKey(key.keysym.sym, key.keysym.mod),
                        isModifierKey(key.keysym.sym), millisecondsNow());
  if (action == KeyAction::toggleFullScreen && window_ != nullptr) {
    toggleFullScreen();
  } else if (action == KeyAction::screenshot) {
    saveScreenshot();
  }
}

void SdlPlatform::toggleFullScreen() {
  // The layout follows from the size change events that come of this, with
  // the sizes the window then has.
  if (coversDisplay_) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    coversDisplay_ = false;
    return;
  }
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, 0);  // SDL puts the window back as it was
    return;
  }
  if (desktopDoesFullScreen(window_)) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // Nobody to ask: the window itself moves over the whole display, which X
  // grants at once when no manager stands between, and remembers where it was.
  SDL_Rect display;
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  SDL_SetWindowPosition(window_, display.x, display.y);
  SDL_SetWindowSize(window_, display.w, display.h);
  SDL_RaiseWindow(window_);
  coversDisplay_ = true;
}

bool SdlPlatform::addRepeats() {
  const int before = keyboard_.size();
  keyboard_.addRepeats(millisecondsNow());
  return keyboard_.size() != before;
}

std::uint64_t SdlPlatform::millisecondsNow() const {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - epoch_).count());
}

// ---------------------------------------------------------------------------
// Mouse driver

bool SdlPlatform::mouseReset() {
  if (!sdlStarted_) {
    // Signals keep their usual effect; the window's close button is the
    // one way to ask the program to quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // With only an X display named, only X is tried (at a lower priority
    // than SDL_VIDEODRIVER, which stays the user's choice).
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland == nullptr || wayland[0] == '\0')
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
    bool started = displayNamed() && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (started && !showsOnAScreen()) {
      SDL_Quit();
      started = false;
    }
    if (!started) {
      printNote(noDisplayMessage);
      return false;
    }
    sdlStarted_ = true;
    SDL_EnableScreenSaver();
  }
  if (window_ == nullptr && !openWindow()) return false;
  mouse_.reset();
  return true;
}

void SdlPlatform::mouseShow() { mouse_.show(); }

void SdlPlatform::mouseHide() { mouse_.hide(); }

MouseReading SdlPlatform::mouseRead() {
  pump(Poll::mouse);
  return mouse_.read(windowView_);
}

void SdlPlatform::mouseSetPosition(int halfX, int y) {
  // Where the pointer already reads that cell nothing needs to move: a screen
  // that sets the position on every pass costs the display nothing while the
  // pointer stays.
  if (mouse_.alreadyAt(windowView_, halfX, y)) return;
  halfX = mouse_.clampHalfX(halfX);
  y = mouse_.clampY(y);
  const int windowX = windowView_.windowXFor(halfX);
  const int windowY = windowView_.windowYFor(y);
  bool moved = false;
  // The system pointer follows only while the window has the keyboard focus:
  // a hidden or inactive window leaves the user's pointer alone.
  const Uint32 needed = SDL_WINDOW_SHOWN | SDL_WINDOW_INPUT_FOCUS;
  if (window_ != nullptr && (SDL_GetWindowFlags(window_) & needed) == needed) {
    SDL_WarpMouseInWindow(window_, windowX, windowY);
    // Motion that happened before the warp no longer counts.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    forcePump_ = true;
    moved = true;
  }
  mouse_.setPosition(halfX, y, windowX, windowY, moved);
}

void SdlPlatform::mouseRangeX(int minimum, int maximum) { mouse_.setRangeX(minimum, maximum); }

void SdlPlatform::mouseRangeY(int minimum, int maximum) { mouse_.setRangeY(minimum, maximum); }

// ---------------------------------------------------------------------------
// Keyboard, clock, the rest

std::optional<Keystroke> SdlPlatform::readKeystroke() {
  pump(Poll::keyboard);
  return keyboard_.pop();
}

void SdlPlatform::flushKeyboard() { keyboard_.clear(); }

void SdlPlatform::setKeyRepeat(int delayMilliseconds, int repeatsPerSecond) {
  keyboard_.setRate(delayMilliseconds, repeatsPerSecond);
}

double SdlPlatform::secondsSinceMidnight() {
  using namespace std::chrono;
  system_clock::time_point now = system_clock::now();
  std::time_t whole = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  auto fraction = duration_cast<microseconds>(now - system_clock::from_time_t(whole)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(fraction) / 1e6;
}

float SdlPlatform::clock() { return static_cast<float>(secondsSinceMidnight()); }

void SdlPlatform::wakeBy(float clockSeconds) {
  if (!wakeMoment_ || clockSeconds < *wakeMoment_) wakeMoment_ = clockSeconds;
}

void SdlPlatform::idle() { pump(Poll::idle); }

void SdlPlatform::requestClose() {
  closeRequested_ = true;
  if (window_ != nullptr) SDL_SetWindowTitle(window_, closeWaitingTitle);
}

bool SdlPlatform::takeCloseRequest() {
  bool requested = closeRequested_;
  closeRequested_ = false;
  if (requested && window_ != nullptr) SDL_SetWindowTitle(window_, title_.c_str());
  return requested;
}

void SdlPlatform::setTitle(const std::string& text) {
  title_ = text;
  if (window_ != nullptr && !closeRequested_) SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlPlatform::setEndHandler(EndHandler handler) {
  endHandler_ = std::move(handler);
  catchEndSignals();
}

void SdlPlatform::printLine(const std::string& text) {
  std::puts(text.c_str());
  std::fflush(stdout);
}

void SdlPlatform::printNote(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace platform
