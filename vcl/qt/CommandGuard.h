// SPDX-License-Identifier: MIT
#pragma once

#include "Application.h"

#include <QAction>
#include <QObject>

#include <exception>

// Every command and every slot of our own runs through this guard, so no
// exception ever unwinds through Qt's own frames.

// Runs a handler as the message loop would: what escapes it is reported, and
// the program carries on with whatever state the handler left.
template <typename Handler>
void RunGuarded(Handler&& handler) {
  try {
    handler();
  } catch (...) {
    ShowException(std::current_exception());
  }
}

// Connects a signal to a slot of the receiver through RunGuarded. The slot
// takes no argument, or the signal's first.
template <typename Sender, typename Signal, typename Receiver, typename Owner>
void ConnectGuarded(Sender* sender, Signal signal, Receiver* receiver, void (Owner::*slot)()) {
  QObject::connect(sender, signal, receiver, [receiver, slot] { RunGuarded([&] { (receiver->*slot)(); }); });
}

template <typename Sender, typename Signal, typename Receiver, typename Owner, typename Argument>
void ConnectGuarded(Sender* sender, Signal signal, Receiver* receiver, void (Owner::*slot)(Argument)) {
  QObject::connect(sender, signal, receiver,
                   [receiver, slot](Argument argument) { RunGuarded([&] { (receiver->*slot)(argument); }); });
}

// Connects a menu command to its handler.
template <typename Form>
void ConnectCommand(QAction* action, Form* form, void (Form::*handler)()) {
  ConnectGuarded(action, &QAction::triggered, form, handler);
}
