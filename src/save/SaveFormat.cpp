#include "save/SaveFormat.h"

#include <zlib.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "json/JsonOutline.h"
#include "save/SaveDocument.h"
#include "save/SavePrinter.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* CHECKSUM_PREFIX = "crc32:";

// "crc32:" and eight lower-case hex digits of the CRC-32 of the document's compact
// form (the checksum itself not part of it): the same bytes the writer and the
// reader make of the same content, whatever the file's spacing.
std::string checksumOf(const Json& document) {
    const std::string canonical = document.dump();
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(canonical.data()),
                static_cast<uInt>(canonical.size()));
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(crc & 0xffffffffUL));
    return CHECKSUM_PREFIX + std::string(hex);
}

// False when arrays and objects nest deeper than the limit (the library's dump,
// which the checksum uses, recurses).
bool shallowEnough(std::string_view text) {
    int depth = 0;
    return JsonOutline::forEachMark(text, [&depth](char mark, std::size_t) {
        if (mark == '[' || mark == '{') return ++depth <= SaveFormat::MAX_DEPTH;
        if (mark == ']' || mark == '}') --depth;
        return true;
    });
}

// The parser's description without its "[json.exception.parse_error.101] ".
std::string describe(const nlohmann::json::exception& e) {
    const std::string what = e.what();
    const std::size_t start = what.find("] ");
    return start == std::string::npos ? what : what.substr(start + 2);
}

struct Refusal {
    SaveReading reading;
    std::string what;
};

// The checks before the members': syntax, version and checksum. Leaves the
// document without its checksum member.
Refusal checkWhole(std::string_view text, Json& document) {
    if (text.size() > SaveFormat::MAX_FILE_BYTES) {
        return {SaveReading::Refused, "is larger than 16 MB"};
    }
    if (text.empty()) return {SaveReading::Refused, "is empty"};
    if (!shallowEnough(text)) {
        return {SaveReading::Refused, "is not a save: arrays and objects nest deeper than " +
                                          std::to_string(SaveFormat::MAX_DEPTH) + " levels"};
    }
    try {
        document = Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return {SaveReading::Refused, "is not valid JSON: " + describe(e)};
    }
    if (!document.is_object() || !document.contains("format")) {
        return {SaveReading::Refused, "is not a save: it has no format version"};
    }
    const Json& format = document["format"];
    if (!format.is_number_integer()) {
        return {SaveReading::Refused, "format: is not a whole number"};
    }
    if (format.is_number_unsigned()
            ? format.get<std::uint64_t>() > std::uint64_t{SaveGame::CURRENT_FORMAT}
            : format.get<std::int64_t>() > SaveGame::CURRENT_FORMAT) {
        return {SaveReading::FromNewerTavo, "was made by a newer tavo (format " + format.dump() +
                                                "; this one reads format " +
                                                std::to_string(SaveGame::CURRENT_FORMAT) + ")"};
    }
    const auto checksum = document.find("checksum");
    if (checksum == document.end() || !checksum->is_string()) {
        return {SaveReading::Refused, "has no checksum"};
    }
    const std::string expected = checksum->get<std::string>();
    document.erase("checksum");
    if (checksumOf(document) != expected) {
        return {SaveReading::Refused, "the checksum does not match its content"};
    }
    return {SaveReading::Accepted, ""};
}

}  // namespace

std::string SaveFormat::toText(const SaveGame& game) {
    Json document = SaveDocument::build(game);
    // What the reader would refuse is refused here, so no save is written that
    // could not be read back.
    try {
        SaveDocument::read(document);
    } catch (const SaveFault& fault) {
        throw std::invalid_argument(fault.what());
    }
    document["checksum"] = checksumOf(document);
    return SavePrinter::print(document);
}

SaveReading SaveFormat::fromText(const std::string& name, std::string_view text, SaveGame& game,
                                 std::string& fault) {
    Json document;
    Refusal refusal = checkWhole(text, document);
    if (refusal.reading == SaveReading::Accepted) {
        try {
            game = SaveDocument::read(document);
            return SaveReading::Accepted;
        } catch (const SaveFault& f) {
            refusal = {SaveReading::Refused, f.what()};
        }
    }
    fault = name + ": " + refusal.what;
    return refusal.reading;
}

std::string SaveFormat::utcTime(std::time_t when) {
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}
