/*
 * Prints by one recursive walk that appends to a single string: value chooses for each node
 * between spreading it over lines and handing it to oneLine, which keeps everything beneath it on
 * that line. Apart from spacing, the output is what dump would give, so the checksum of the parsed
 * document is unaffected.
 */
#include "save/SavePrinter.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int INDENT = 2;

bool allPlain(const Json& v) {
    for (const auto& member : v) {
        if (member.is_structured()) return false;
    }
    return true;
}

void scalar(const Json& v, std::string& out) { out += v.dump(); }

void key(const std::string& name, std::string& out) {
    // Dumping the name as a JSON string adds the quotes and escapes what needs it.
    out += Json(name).dump();
    out += ": ";
}

void newLine(int depth, std::string& out) {
    out += '\n';
    out.append(static_cast<std::size_t>(depth * INDENT), ' ');
}

}  // namespace

std::string SavePrinter::print(const Json& document) {
    std::string out;
    value(document, false, 0, out);
    out += '\n';
    return out;
}

void SavePrinter::oneLine(const Json& v, std::string& out) {
    if (!v.is_structured()) {
        scalar(v, out);
        return;
    }
    const bool object = v.is_object();
    out += object ? "{" : "[";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        if (object) key(it.key(), out);
        oneLine(*it, out);
    }
    out += object ? "}" : "]";
}

void SavePrinter::value(const Json& v, bool inList, int depth, std::string& out) {
    // The root and an object's members are not in a list, so {"x": 1, "y": 2} is spread there but
    // stays on one line as a list entry.
    const bool flat =
        v.empty() || (v.is_object() && v.size() == 1 && allPlain(v)) || (inList && allPlain(v));
    if (!v.is_structured() || flat) {
        oneLine(v, out);
        return;
    }
    const bool object = v.is_object();
    out += object ? "{" : "[";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ",";
        first = false;
        newLine(depth + 1, out);
        if (object) key(it.key(), out);
        value(*it, !object, depth + 1, out);
    }
    newLine(depth, out);
    out += object ? "}" : "]";
}
