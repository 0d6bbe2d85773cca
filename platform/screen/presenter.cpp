// The presenter: one SDL window that shows the virtual screen and feeds its mouse and
// keyboard into the window layer. It runs on the UI thread from the window layer's idle
// hook, so it never touches window pictures while a window procedure draws.
#include <SDL2/SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/mbcs.h"
#include "platform/base/msgbox.h"
#include "platform/base/threads.h"
#include "platform/screen/desktop_clipboard.h"
#include "platform/screen/screen.h"
#include "platform/window/window_system.h"

namespace wv::screen {
namespace {

struct Presenter {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::uint64_t shownVersion = 0;
  DWORD thread = 0;
  SDL_Cursor* arrow = nullptr;
  SDL_Cursor* wait = nullptr;
};
Presenter* presenter = nullptr;

// The wait cursor shows at once, even while the program's thread is busy and presents nothing.
void ShowWaitCursor(int depth) {
  if (!presenter || !presenter->arrow || !presenter->wait) return;
  SDL_SetCursor(depth > 0 ? presenter->wait : presenter->arrow);
}

int VirtualKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (k - SDLK_KP_1);
  switch (k) {
    // Keys of a Japanese layout that a US layout does not have.
    case SDLK_AT: return VK_OEM_3;
    case SDLK_COLON: return VK_OEM_1;
    case SDLK_CARET: return VK_OEM_7;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_QUOTE: return VK_OEM_7;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    default: return 0;
  }
}

// True when the next queued event is the text that the key just taken types. The display
// sends it right behind the key, in the keyboard layout's characters.
bool TextFollows() {
  SDL_Event next;
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT;
}

void Present() {
  SDL_RenderClear(presenter->renderer);
  SDL_RenderCopy(presenter->renderer, presenter->texture, nullptr, nullptr);
  SDL_RenderPresent(presenter->renderer);
}

void PollAndPresent() {
  if (!presenter) return;
  bool redraw = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_MOUSEMOTION: win::InjectMouseMove(POINT{e.motion.x, e.motion.y}); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const auto b = e.button.button == SDL_BUTTON_RIGHT    ? win::MouseButton::Right
                       : e.button.button == SDL_BUTTON_MIDDLE ? win::MouseButton::Middle
                                                              : win::MouseButton::Left;
        win::InjectMouseButton(POINT{e.button.x, e.button.y}, b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL:
        // The wheel event has no position; the cursor's, in screen terms, is where it turns.
        win::InjectMouseWheel(win::CursorPosition(), e.wheel.y * 120);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // A key that types text gets its character from that text (the layout's: shift+2 is
        // '"' on a Japanese keyboard), not from the window layer's US translation. With Ctrl
        // or Alt held the key's own translation stands (control characters, mnemonics) and
        // the display's text is dropped.
        bool translate = true;
        if (e.type == SDL_KEYDOWN && TextFollows()) {
          if (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) {
            SDL_Event text;
            SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
          } else {
            translate = false;
          }
        }
        if (int vk = VirtualKey(e.key.keysym.sym)) win::InjectKey(vk, e.type == SDL_KEYDOWN, translate);
        break;
      }
      case SDL_TEXTINPUT: {
        const std::string cp932 = mbcs::Utf8ToCp932(e.text.text);
        for (std::size_t i = 0; i < cp932.size(); ++i) {
          const auto c = static_cast<unsigned char>(cp932[i]);
          if (mbcs::IsLeadByte(c) && i + 1 < cp932.size()) {
            win::InjectChar((c << 8) | static_cast<unsigned char>(cp932[i + 1]));
            ++i;
          } else {
            win::InjectChar(c);
          }
        }
        break;
      }
      case SDL_WINDOWEVENT:
        // The display keeps no copy of a covered window: draw it again when it comes back.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED)
          redraw = true;
        break;
      case SDL_QUIT:
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
          if ((GetWindowLong(h, GWL_STYLE) & WS_VISIBLE) && !GetWindow(h, GW_OWNER)) {
            PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
          }
        break;
      default: break;
    }
  }
  const std::uint64_t version = win::ScreenVersion();
  if (version != presenter->shownVersion) {
    presenter->shownVersion = version;
    auto screen = ComposeScreen();
    SDL_UpdateTexture(presenter->texture, nullptr, screen->Row(0), screen->Width() * 4);
    redraw = true;
  }
  if (redraw) Present();
}

// A display was asked for and cannot be used: a program that ran on would have no window and no
// way to be reached, so it says so, as the run command does without DISPLAY, and ends.
[[noreturn]] void EndWithoutDisplay(const char* what, const std::string& reason) {
  SDL_Quit();
  const char* display = std::getenv("DISPLAY");
  const std::string program = program_invocation_short_name;
  std::string line = program + ": " + what + " " + (display ? display : "");
  if (!reason.empty()) line += " (" + reason + ")";
  line += ": start it from a desktop session, under a virtual X server (xvfb-run -s '-screen 0 1920x1080x24' " +
          program + "), or headless with WV_HEADLESS=1.\n";
  std::fputs(line.c_str(), stderr);
  // At once: the program is still starting and has nothing to save, and its static objects and
  // exit handlers are not run from inside the start of its screen.
  std::fflush(nullptr);
  std::_Exit(1);
}

// SDL falls back to drivers that draw into memory when no display answers; a window there is
// seen by nobody. They count only when the user chose them (SDL_VIDEODRIVER).
bool ShowsOnTheDesktop(const char* driver) {
  if (!driver) return false;
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) return true;
  return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

}  // namespace

bool DisplayAvailable() {
  const char* headless = std::getenv("WV_HEADLESS");
  if (headless && *headless && std::strcmp(headless, "0") != 0) return false;
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

bool Start() {
  win::SetScreenComposer([] { return ComposeScreen(); });
  if (presenter || !DisplayAvailable()) return presenter != nullptr;
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || !ShowsOnTheDesktop(SDL_GetCurrentVideoDriver()))
    EndWithoutDisplay("cannot open the display", {});
  // A window shrunk below the screen's size stays readable when scaled smoothly.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const SIZE s = win::ScreenSize();
  auto p = new Presenter;
  // Hidden until the renderer is there: a renderer that needs another kind of window replaces
  // the first one, and a window shown before that would appear and vanish again.
  p->window = SDL_CreateWindow("VoDozedu", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.cx, s.cy,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (p->window) p->renderer = SDL_CreateRenderer(p->window, -1, 0);
  if (p->renderer) {
    SDL_RenderSetLogicalSize(p->renderer, s.cx, s.cy);
    p->texture = SDL_CreateTexture(p->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s.cx, s.cy);
  }
  if (!p->texture) {
    const std::string reason = SDL_GetError();
    if (p->renderer) SDL_DestroyRenderer(p->renderer);
    if (p->window) SDL_DestroyWindow(p->window);
    delete p;
    EndWithoutDisplay("cannot show its window on the display", reason);
  }
  SDL_ShowWindow(p->window);
  SDL_StartTextInput();
  p->thread = GetCurrentThreadId();
  presenter = p;
  win::SetIdleHook(p->thread, [] { PollAndPresent(); });
  win::InstallMessageBoxWindow();
  p->arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  p->wait = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
  SetWaitCursorHook(&ShowWaitCursor);
  ShowWaitCursor(WaitCursorDepth());
  StartDesktopClipboard();
  return true;
}

void Stop() {
  if (!presenter) return;
  StopDesktopClipboard();
  win::SetIdleHook(presenter->thread, nullptr);
  SetWaitCursorHook(nullptr);
  for (SDL_Cursor* c : {presenter->arrow, presenter->wait})
    if (c) SDL_FreeCursor(c);
  SDL_DestroyTexture(presenter->texture);
  SDL_DestroyRenderer(presenter->renderer);
  SDL_DestroyWindow(presenter->window);
  SDL_Quit();
  delete presenter;
  presenter = nullptr;
}

bool PresenterRunning() { return presenter != nullptr; }

}  // namespace wv::screen
