#include "app/HeadlessLibrary.h"

#include <allegro.h>

#include <cerrno>

HeadlessLibrary::HeadlessLibrary() {
    // No exit hook: the destructor shuts the library down.
    up = install_allegro(SYSTEM_NONE, &errno, nullptr) == 0;
    if (up) set_color_depth(8);
}

HeadlessLibrary::~HeadlessLibrary() {
    if (up) allegro_exit();
}

const char* HeadlessLibrary::error() const { return allegro_error; }
