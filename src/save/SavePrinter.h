#pragma once
// Prints a save's JSON document for a person: members one to a line, indented,
// in the document's own order; but an entry of a list that holds only plain
// values (a character, a changed tile) and a one-member object (a hex text) stay
// on one line, so that a save with many of them stays short and easy to scan.
#include <nlohmann/json.hpp>
#include <string>

class SavePrinter {
  public:
    static std::string print(const nlohmann::ordered_json& document);

  private:
    static void value(const nlohmann::ordered_json& v, bool inList, int depth, std::string& out);
    static void oneLine(const nlohmann::ordered_json& v, std::string& out);
};
