/*
 * Joins and tidies paths as plain strings. resolve puts the folder before a relative path and
 * hands the result to normalise, which splits it at each '/', keeps a stack of parts and joins
 * them again.
 */
#include "tmx/PathJoin.h"

#include <vector>

#include "tmx/TmxMap.h"

namespace tmx {

std::string PathJoin::folderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string PathJoin::resolve(const std::string& folder, const std::string& path) {
    if (!path.empty() && path[0] == '/') return normalise(path);
    return normalise(folder + path);
}

std::string PathJoin::normalise(const std::string& path) {
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part != "..") {
            // A ".." removes the part before it, unless that is itself a kept "..": "a/../../b"
            // pushes and pops a, keeps the second ".." and gives "../b".
            parts.push_back(part);
        } else if (!parts.empty() && parts.back() != "..") {
            parts.pop_back();
        } else if (!absolute) {
            parts.push_back(part);
        }
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    // A relative path folded to nothing, such as "a/..", becomes ".".
    return out.empty() ? "." : out;
}

std::string PathJoin::ofProperty(const Map& map, const Property& property) {
    if (property.type == "file") return property.value;
    return resolve(folderOf(map.path), property.value);
}

}  // namespace tmx
