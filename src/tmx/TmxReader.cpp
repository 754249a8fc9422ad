/*
 * Reads a map by path: a JSON or an XML reader is picked from the file name and given the loader
 * that fetches contents. A ReadFault thrown while reading is caught and becomes a false return
 * with the error filled in.
 */
#include "tmx/TmxReader.h"

#include <fstream>
#include <iterator>

#include "tmx/JsonFile.h"
#include "tmx/JsonMapReader.h"
#include "tmx/MapReader.h"
#include "tmx/ReadFault.h"

namespace tmx {

namespace {

bool loadFromDisk(const std::string& path, std::string& contents) {
    // Opening at the end makes tellg give the size, so the limit is checked before the buffer is
    // allocated.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || size > TmxReader::MAX_FILE_BYTES) return false;
    in.seekg(0);
    contents.assign(static_cast<std::size_t>(size), '\0');
    return static_cast<bool>(in.read(contents.data(), size));
}

}  // namespace

std::string ReadError::message() const {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + what : file + ": " + what;
}

TmxReader::TmxReader() : loader(loadFromDisk) {}

TmxReader::TmxReader(FileLoader loader) : loader(std::move(loader)) {}

bool TmxReader::read(const std::string& path, Map& out, ReadError& error) const {
    try {
        // Tiled's JSON files by their names; anything else is read as XML.
        out = JsonFile::isJsonPath(path) ? JsonMapReader(loader).read(path)
                                         : MapReader(loader).read(path);
        return true;
    } catch (const ReadFault& fault) {
        // Other exceptions, such as std::bad_alloc, pass on to the caller.
        error = fault.error();
        return false;
    }
}

}  // namespace tmx
