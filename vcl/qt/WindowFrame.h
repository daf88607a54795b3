// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>

class QSize;
class QWidget;

// A window manager frames a window only once it is mapped, and only then does
// Qt learn the frame's size. These place and size a window by its frame, the
// way the forms are designed: at once with the margins known or expected, and
// again once the window manager has framed the window.

// The frame's margins around `window`'s client area; none until it is framed.
[[nodiscard]] QMargins FrameMargins(const QWidget& window);

// Sizes `window` so that its frame, borders and title bar included, is
// `outer`; again whenever the frame's margins change, unless the window is
// maximised or full-screen.
void KeepFrameSize(QWidget& window, const QSize& outer);

// Moves `window` so that its frame is centred on `owner`'s frame, or on the
// screen when there is no owner on show. Until it is framed, its margins are
// taken to be the owner's (or the active window's).
void CentreFrameOn(QWidget& window, const QWidget* owner);

// Moves `window` so that its frame is centred on its screen's available area.
void CentreFrameOnScreen(QWidget& window);
