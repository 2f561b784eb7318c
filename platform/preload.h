// What the first window of any Qt program waits for, loaded ahead on a
// thread of its own while the main thread builds the window.
#pragma once

namespace shelfy {

// Reads the font configuration and its caches, the larger part of what the
// first text waits for. Needs no application object; safe on any thread:
// the library keeps one configuration, and a second load finds it made.
void LoadFontConfiguration();

// Fills Qt's font database, the rest of that wait. Needs the application
// object; Qt's font database is safe to use from any thread.
void LoadFontDatabase();

// Looks through the installed image plugins, which the first icon read
// from a file waits for. Needs the application object (its plugin paths).
void LoadImageFormats();

// Where the session has no bus (no address given, none at the runtime
// folder's usual place), asking for one would start one: libdbus forks and
// runs dbus-launch, on the way to the first window, for a daemon no
// assistive tool listens on. Tells libdbus there is none instead. Call
// before any thread starts; the desktop tools the game starts inherit it.
void NoSessionBusToStart();

// Connects to the session bus, which Qt's bridge to assistive tools waits
// for as soon as the first button gets its text; where no bus runs, the
// wait includes an attempt to start one. Needs the application object.
void ConnectSessionBus();

// Starts the threads Qt's raster painter shares wide fills out to, which its
// first wide fill would otherwise start on the painting thread, in the
// middle of the first frame. Needs the application object.
void StartPaintThreads();

}  // namespace shelfy
