#include "platform/sdl/sdl_platform.h"

#include <SDL_syswm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/end_signals.h"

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

// The surface shown with the 4:3 shape of a CRT is 320 x 240 window pixels
// at the smallest; the first window is three times that where it fits.
constexpr int shownHeight = screenWidth * 3 / 4;
constexpr int windowMultiple = 3;
constexpr int decorationAllowance = 40;  // title bar and frame around the window

constexpr std::uint32_t opaqueBlack = 0xFF000000u;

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
  policy_.redrawAll();
  forcePump_ = true;

  if (scaleOnProcessor_) {
    painter_.setSize(outputView_.width, outputView_.height);
    if (onWindowSurface_) return;
    if (direct_ != nullptr) SDL_DestroyTexture(direct_);
    direct_ = makeTexture(renderer_, SDL_TEXTUREACCESS_STREAMING, outputView_.width,
                          outputView_.height, false);
    return;
  }
  painter_.setSize(screenWidth, screenHeight);  // the picture texture's size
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
  policy_.setSurface(surface);
  policy_.coloursChanged();
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  SDL_ShowCursor(SDL_DISABLE);
  updateLayout();
  policy_.showIfDue();
}

void SdlPlatform::leaveGraphics() {
  closeWindow();
  surface_ = nullptr;
  policy_.setSurface(nullptr);
}

void SdlPlatform::setColour(int index, int red, int green, int blue) {
  if (index < 0 || index > 255) return;
  std::array<std::uint8_t, 3> c = {static_cast<std::uint8_t>(red & 63),
                                   static_cast<std::uint8_t>(green & 63),
                                   static_cast<std::uint8_t>(blue & 63)};
  if (c == colours_[index]) return;
  colours_[index] = c;
  pixels_.setColour(index, opaquePixelOf6(c[0], c[1], c[2]));
  policy_.coloursChanged();
}

void SdlPlatform::waitRefresh() {
  pump(PollPolicy::Poll::refresh);
  if (!sdlStarted_) return;
  const auto next = std::chrono::duration<double, std::milli>(policy_.nextSlotMs());
  std::this_thread::sleep_until(epoch_ + std::chrono::duration_cast<Clock::duration>(next));
  policy_.afterRefresh();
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
  pump(PollPolicy::Poll::mouse);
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
  pump(PollPolicy::Poll::keyboard);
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

void SdlPlatform::wakeBy(float clockSeconds) { policy_.wakeBy(clockSeconds); }

void SdlPlatform::idle() { pump(PollPolicy::Poll::idle); }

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
