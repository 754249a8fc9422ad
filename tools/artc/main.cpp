// artc: draws the game's pictures from the text sources in the art folder.
// Usage: artc ART_DIR OUT_DIR. Exit status 0, 1 for a fault in a source or a file that could not
// be written (the message on the error stream names file and line), 2 for wrong arguments.
#include <filesystem>
#include <iostream>

#include "artc/ArtBook.h"
#include "artc/PictureWriter.h"
#include "artc/SourceError.h"

namespace {

int writeAll(const artc::ArtBook& book, const std::string& outDir) {
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) {
        std::cerr << "artc: cannot create " << outDir << ": " << error.message() << '\n';
        return 1;
    }
    artc::PictureWriter writer(book.palette());
    for (const std::string& name : book.fileNames()) {
        std::string failure = writer.write(book.picture(name), outDir + "/" + name);
        if (!failure.empty()) {
            std::cerr << "artc: " << failure << '\n';
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: artc ART_DIR OUT_DIR\n";
        return 2;
    }
    try {
        artc::ArtBook book = artc::ArtBook::read(argv[1]);
        return writeAll(book, argv[2]);
    } catch (const artc::SourceError& fault) {
        std::cerr << "artc: " << fault.what() << '\n';
        return 1;
    }
}
