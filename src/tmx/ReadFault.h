#pragma once
// How the parts of the reader give up: they throw a ReadFault, and TmxReader::read
// turns it into the ReadError its caller sees. Exceptions stay inside the reader;
// nothing outside src/tmx/ ever sees one.
#include <exception>

#include "tmx/TmxReader.h"

namespace tmx {

class ReadFault : public std::exception {
  public:
    explicit ReadFault(ReadError error) : readError(std::move(error)) {}
    const ReadError& error() const { return readError; }
    const char* what() const noexcept override { return readError.what.c_str(); }

  private:
    ReadError readError;
};

}  // namespace tmx
