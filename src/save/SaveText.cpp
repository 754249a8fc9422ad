/*
 * Carries any bytes through JSON and back. encode lets isUtf8 choose between a plain string and a
 * hex object; on the way back a value must have passed isText before decode takes it apart, since
 * decode looks up the hex member without checking the shape itself. shown stands apart: its result
 * is for messages, and decode does not read it.
 */
#include "save/SaveText.h"

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

// Gives -1 for anything else, upper-case digits included, so each byte has one spelling.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The length of the UTF-8 sequence at the start of `rest`, 0 when it is not one.
std::size_t sequenceLength(std::string_view rest) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the range checks below,
    // hence the cast. The text must not be empty, as its first byte is read at once.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // These bounds are for the second byte alone, the only one whose range depends on the lead;
    // later bytes are held to 0x80 to 0xbf.
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    // 0xc0 and 0xc1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // overlong
        if (lead == 0xed) high = 0x9f;  // surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;   // overlong
        if (lead == 0xf4) high = 0x8f;  // past U+10FFFF
    } else {
        return 0;
    }
    // Must come before the bytes after the lead are read: a text ending in a lone 0xc3 stops here.
    if (rest.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    }
    return length;
}

}  // namespace

bool SaveText::isUtf8(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = sequenceLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

nlohmann::ordered_json SaveText::encode(const std::string& text) {
    // The bytes c3 ff fail, as ff is above 0xbf, and become {"hex": "c3ff"}.
    if (isUtf8(text)) return text;
    std::string hex;
    hex.reserve(text.size() * 2);
    for (unsigned char c : text) {
        hex += HEX_DIGITS[c >> 4];
        hex += HEX_DIGITS[c & 15];
    }
    return nlohmann::ordered_json{{"hex", std::move(hex)}};
}

bool SaveText::isText(const nlohmann::ordered_json& value) {
    return value.is_string() || (value.is_object() && value.size() == 1 && value.contains("hex") &&
                                 value.at("hex").is_string());
}

bool SaveText::decode(const nlohmann::ordered_json& value, std::size_t maxBytes, std::string& text,
                      std::string& fault) {
    if (value.is_string()) {
        const auto& plain = value.get_ref<const std::string&>();
        if (plain.size() > maxBytes) {
            fault = "is longer than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        text = plain;
        return true;
    }
    const auto& hex = value.at("hex").get_ref<const std::string&>();
    // Two digits make a byte, so a limit of 3 bytes lets 6 digits through.
    if (hex.size() > 2 * maxBytes) {
        fault = "is longer than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    if (hex.size() % 2 != 0) {
        fault = "hex: has an odd number of digits";
        return false;
    }
    // Decoded aside, so that a bad digit halfway leaves the caller's text as it was.
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            fault = "hex: holds a character that is not a lower-case hex digit";
            return false;
        }
        // "c3" gives 12 and 3, and 12 << 4 | 3 is 195, the byte 0xc3.
        bytes += static_cast<char>(high << 4 | low);
    }
    text = std::move(bytes);
    return true;
}

std::string SaveText::shown(const std::string& text) {
    constexpr std::size_t LONGEST = 40;
    const bool cut = text.size() > LONGEST;
    // The cut may split a UTF-8 sequence, which does no harm since its bytes are escaped one by
    // one.
    std::string head = text.substr(0, LONGEST);
    // An ASCII form of any bytes: what is not printable ASCII becomes \xNN.
    std::string out = "\"";
    for (unsigned char c : head) {
        // Quotes and backslashes are escaped too, so a quote inside the text cannot pass for the
        // closing one.
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += HEX_DIGITS[c >> 4];
            out += HEX_DIGITS[c & 15];
        }
    }
    return out + (cut ? "\"..." : "\"");
}
