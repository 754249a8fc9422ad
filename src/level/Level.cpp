#include "level/Level.h"

Level::Level(tmx::Map source) : file(std::move(source)) {}
