// SPDX-License-Identifier: MIT
// Waits, on the X server's own events, until a viewable window with exactly
// that title exists and prints its id as xdotool does; with --gone, until none
// is left. A window that vanishes while it is being looked at is passed over:
// Debian's xdotool search ends on the X error it gets from one, and so misses
// the window it was waiting for whenever another one closes meanwhile.
// Usage: tarnby_wait_window [--gone] TITLE SECONDS
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <poll.h>

namespace {

int PassOver(Display*, XErrorEvent*) { return 0; }

struct Atoms {
  Atom NetWmName;
  Atom Utf8String;
};

// _NET_WM_NAME as the window manager shows it, else WM_NAME.
std::string TitleOf(Display* display, Window window, const Atoms& atoms) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, atoms.NetWmName, 0, 1024, False, atoms.Utf8String, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    std::string title(reinterpret_cast<const char*>(data), count);
    XFree(data);
    if (type == atoms.Utf8String && format == 8) return title;
  }
  XTextProperty name{};
  if (XGetWMName(display, window, &name) != 0 && name.value != nullptr) {
    std::string title(reinterpret_cast<const char*>(name.value), name.nitems);
    XFree(name.value);
    return title;
  }
  return {};
}

// Looks through the tree under `window`. Each window is asked for the events
// that tell of a change below it or of its title before it is read, so no
// change after this look goes unseen.
std::optional<Window> FindViewable(Display* display, Window window, const std::string& title, const Atoms& atoms) {
  XSelectInput(display, window, SubstructureNotifyMask | PropertyChangeMask);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;  // gone meanwhile
  if (attributes.map_state == IsViewable && TitleOf(display, window, atoms) == title) return window;
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) found = FindViewable(display, children[i], title, atoms);
  if (children != nullptr) XFree(children);
  return found;
}

// 0 once the window is there (or, gone, is not), 1 when the time ran out.
int Wait(Display* display, const std::string& title, bool gone, double seconds) {
  const Atoms atoms{XInternAtom(display, "_NET_WM_NAME", False), XInternAtom(display, "UTF8_STRING", False)};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    const std::optional<Window> found = FindViewable(display, DefaultRootWindow(display), title, atoms);
    if (found && !gone) {
      std::printf("%lu\n", *found);
      return 0;
    }
    if (!found && gone) return 0;
    // Whatever arrives next may be the change waited for: look again.
    while (XPending(display) == 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      if (left <= 0 || poll(&connection, 1, static_cast<int>(left)) == 0) {
        std::fprintf(stderr, gone ? "the window titled \"%s\" was still there after %g seconds\n"
                                  : "no window titled \"%s\" mapped within %g seconds\n",
                     title.c_str(), seconds);
        return 1;
      }
    }
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool gone = argc == 4 && std::strcmp(argv[1], "--gone") == 0;
  if (argc != 3 && !gone) {
    std::fprintf(stderr, "usage: %s [--gone] TITLE SECONDS\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  XSetErrorHandler(PassOver);
  const int status = Wait(display, argv[argc - 2], gone, std::atof(argv[argc - 1]));
  XCloseDisplay(display);
  return status;
}
