#pragma once
// The graphics library without any display: SYSTEM_NONE, 8-bit colour. Memory
// bitmaps, picture files and palettes work; there is no screen, keyboard or
// timer, so nothing that needs them may run while it is up. Constructing brings
// the library up, destroying shuts it down. One automatic object, for --check.
class HeadlessLibrary {
  public:
    HeadlessLibrary();
    ~HeadlessLibrary();
    HeadlessLibrary(const HeadlessLibrary&) = delete;
    HeadlessLibrary& operator=(const HeadlessLibrary&) = delete;

    // False when the library did not come up (error() says why); nothing of it
    // may be used then.
    bool isUp() const { return up; }
    const char* error() const;

  private:
    bool up = false;
};
