/*
 * Follows a JSON pointer through the text one step at a time. find splits the pointer, enter moves
 * the offset from a container to the member or element named, and the skip functions step over
 * what lies between. After each successful step the offset is on the first character of a value. A
 * step that fails gives npos.
 */
#include "tmx/JsonLocator.h"

#include <charconv>

namespace tmx {

std::size_t JsonLocator::find(const std::string& pointer) const {
    std::size_t at = skipBlank(0);
    std::size_t start = 1;  // past the pointer's leading '/'
    // "/layers/2/data" gives the steps "layers", "2" and "data"; start then is 15, past the size
    // of 14, and the loop ends. An empty pointer takes no step and names the outermost value.
    while (start <= pointer.size() && !pointer.empty()) {
        std::size_t end = pointer.find('/', start);
        if (end == std::string::npos) end = pointer.size();
        if (!enter(pointer.substr(start, end - start), at)) return std::string::npos;
        start = end + 1;
    }
    return at < text.size() ? at : std::string::npos;
}

bool JsonLocator::enter(const std::string& step, std::size_t& at) const {
    if (at >= text.size()) return false;
    if (text[at] == '{') return enterMember(step, at);
    if (text[at] == '[') return enterElement(step, at);
    return false;
}

bool JsonLocator::enterMember(const std::string& name, std::size_t& at) const {
    at = skipBlank(at + 1);
    while (at < text.size() && text[at] == '"') {
        const std::size_t keyEnd = skipString(at);
        // keyEnd is past the closing quote, so for "data" at 10 it is 16 and the name's length is
        // 4. Names are compared as written, with no escapes decoded.
        const bool match = text.substr(at + 1, keyEnd - at - 2) == name;
        at = skipBlank(keyEnd);
        if (at >= text.size() || text[at] != ':') return false;
        at = skipBlank(at + 1);
        if (match) return true;
        at = skipBlank(skipValue(at));
        if (at >= text.size() || text[at] != ',') return false;
        at = skipBlank(at + 1);
    }
    return false;
}

bool JsonLocator::enterElement(const std::string& index, std::size_t& at) const {
    std::size_t wanted = 0;
    const std::from_chars_result r =
        std::from_chars(index.data(), index.data() + index.size(), wanted);
    // The whole step must be a number: "2x" stops at the x and is refused.
    if (r.ec != std::errc() || r.ptr != index.data() + index.size()) return false;
    at = skipBlank(at + 1);
    // Steps over one value and its comma for each index before the wanted one; index 2 skips two.
    for (std::size_t i = 0; i < wanted; ++i) {
        at = skipBlank(skipValue(at));
        if (at >= text.size() || text[at] != ',') return false;
        at = skipBlank(at + 1);
    }
    // In an empty array index 0 lands on the closing bracket, which is no element.
    return at < text.size() && text[at] != ']';
}

std::size_t JsonLocator::skipBlank(std::size_t at) const {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
        ++at;
    return at;
}

std::size_t JsonLocator::skipString(std::size_t at) const {
    for (++at; at < text.size(); ++at) {
        // The character after a backslash is skipped with it, so an escaped quote does not end the
        // string.
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return at + 1;
    }
    return text.size();
}

// Containers are skipped by counting brackets outside strings; the text is valid,
// so the count comes back to zero at the container's end.
std::size_t JsonLocator::skipValue(std::size_t at) const {
    std::size_t depth = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            at = skipString(at);
            if (depth == 0) return at;
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') {
            if (depth == 0) return at;  // the end of the container this value is in
            if (--depth == 0) return at + 1;
        }
        // Outside brackets, a number or a word such as true ends at a comma or a blank.
        if (depth == 0 && (c == ',' || c == ' ' || c == '\n' || c == '\r' || c == '\t')) return at;
        ++at;
    }
    return at;
}

}  // namespace tmx
