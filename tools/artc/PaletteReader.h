#pragma once
#include <string>
#include <vector>

#include "artc/Palette.h"
#include "artc/SourceText.h"

namespace artc {

// Reads the palette source. Three directives, one per line:
//   set   NAME FIRST RRGGBB...             explicit colours from index FIRST on
//   blend NAME FIRST COUNT RRGGBB RRGGBB   COUNT colours evenly between two ends
//   cube  NAME FIRST R G B                 an R x G x B colour cube, red varying slowest
// A group of one colour is called NAME; the entries of a longer group NAME0, NAME1, ...
class PaletteReader {
  public:
    explicit PaletteReader(SourceText& source) : source(source) {}
    Palette read();

  private:
    void readSet(const std::vector<std::string>& words);
    void readBlend(const std::vector<std::string>& words);
    void readCube(const std::vector<std::string>& words);
    Colour hexColour(const std::string& word) const;
    void defineGroup(const std::string& name, int first, const std::vector<Colour>& colours);
    void expectWords(const std::vector<std::string>& words, std::size_t count,
                     const std::string& usage) const;

    SourceText& source;
    Palette palette;
};

}  // namespace artc
