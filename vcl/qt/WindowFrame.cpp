// SPDX-License-Identifier: MIT
#include "WindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

// Set on a window's centrer, so a second centring replaces the first.
const QString CentrerName = QStringLiteral("FrameCentrer");

[[nodiscard]] bool Settles(const QEvent* event) {
  return event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize;
}

// Keeps the frame at one outer size as the margins become known or change.
class FrameSizeKeeper : public QObject {
public:
  FrameSizeKeeper(QWidget& window, const QSize& outer) : QObject(&window), window_(window), outer_(outer) {
    window.installEventFilter(this);
    Fit();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && Settles(event)) Fit();
    return false;
  }

private:
  void Fit() {
    if (window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QMargins margins = FrameMargins(window_);
    // Only a change of margins resizes: a size the user gives by hand stays.
    if (fitted_ == margins) return;
    fitted_ = margins;
    window_.resize(outer_.shrunkBy(margins));
  }

  QWidget& window_;
  QSize outer_;
  std::optional<QMargins> fitted_;
};

// Centres a frame on an area, and once more when the window manager has
// framed the window with margins other than expected. It goes once the
// window is framed, so the user can move the window, or once it is hidden.
class FrameCentrer : public QObject {
public:
  FrameCentrer(QWidget& window, const QRect& area, const QMargins& expected)
      : QObject(&window), window_(window), area_(area), expected_(expected) {
    setObjectName(CentrerName);
    window.installEventFilter(this);
    Centre(expected_);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_) return false;
    if (event->type() == QEvent::Hide) {
      deleteLater();
      window_.removeEventFilter(this);
    } else if (Settles(event) && window_.isVisible()) {
      const QMargins margins = FrameMargins(window_);
      // Mapped but not framed yet: a move now would place the client area
      // where the frame belongs; the frame's arrival brings another event.
      if (!margins.isNull()) {
        Centre(margins);
        window_.removeEventFilter(this);
        deleteLater();
      }
    }
    return false;
  }

private:
  void Centre(const QMargins& margins) {
    const QSize outer = window_.size().grownBy(margins);
    QPoint place = area_.center() - QPoint(outer.width() / 2, outer.height() / 2) + QPoint(1, 1);
    // Centred on a window near the screen's edge, it would hang off the screen.
    if (const QScreen* screen = window_.screen()) {
      const QRect fits = screen->availableGeometry();
      place.setX(std::max(fits.left(), std::min(place.x(), fits.right() + 1 - outer.width())));
      place.setY(std::max(fits.top(), std::min(place.y(), fits.bottom() + 1 - outer.height())));
    }
    if (window_.pos() != place) window_.move(place);
  }

  QWidget& window_;
  QRect area_;
  QMargins expected_;
};

// A framed window of the same program, for the margins a window will get.
[[nodiscard]] QMargins ExpectedMargins(const QWidget& window, const QWidget* owner) {
  if (const QMargins own = FrameMargins(window); !own.isNull()) return own;
  for (const QWidget* like : {owner, static_cast<const QWidget*>(QApplication::activeWindow())})
    if (like != nullptr && like->isVisible()) return FrameMargins(*like->window());
  return {};
}

// The size the window will show at: its layout's minimum may still enlarge it.
void SettleSize(QWidget& window) {
  window.ensurePolished();
  if (QLayout* layout = window.layout()) layout->activate();
}

void DropCentrers(QWidget& window) {
  for (QObject* old : window.findChildren<QObject*>(CentrerName, Qt::FindDirectChildrenOnly)) {
    window.removeEventFilter(old);
    delete old;
  }
}

}  // namespace

QMargins FrameMargins(const QWidget& window) {
  const QRect frame = window.frameGeometry(), client = window.geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}

void KeepFrameSize(QWidget& window, const QSize& outer) { new FrameSizeKeeper(window, outer); }

void CentreFrameOn(QWidget& window, const QWidget* owner) {
  if (owner == nullptr || !owner->isVisible()) {
    CentreFrameOnScreen(window);
    return;
  }
  DropCentrers(window);
  SettleSize(window);
  new FrameCentrer(window, owner->window()->frameGeometry(), ExpectedMargins(window, owner));
}

void CentreFrameOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  DropCentrers(window);
  SettleSize(window);
  new FrameCentrer(window, screen->availableGeometry(), ExpectedMargins(window, nullptr));
}
