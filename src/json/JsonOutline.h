#pragma once

#include <cstddef>
#include <string_view>

// The outline of a JSON text, seen in one pass before a parser builds it: the
// characters that open, close and separate values, strings skipped. The readers
// use it to refuse a text nested deeper than the parser's recursion should go, or
// holding more values than they take, before any memory is spent on it.
class JsonOutline {
  public:
    // Calls visit(mark, at) for each '[', '{', ']', '}' and ',' outside strings, in
    // order. Stops as soon as visit returns false, and returns false then.
    template <typename Visit>
    static bool forEachMark(std::string_view text, Visit visit) {
        bool inString = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (inString) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == '[' || c == '{' || c == ']' || c == '}' || c == ',') {
                if (!visit(c, i)) return false;
            }
        }
        return true;
    }
};
