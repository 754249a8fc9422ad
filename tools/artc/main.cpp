// artc: draws the game's pictures from the text sources in the art folder.
// Usage: artc [--manifest NAME] ART_DIR OUT_DIR. NAME is the manifest inside ART_DIR (art.txt
// by default; maps.txt draws the pictures the sample maps use). Exit status 0, 1 for a fault in
// a source or a file that could not be written (the message on the error stream names file and
// line), 2 for wrong arguments.
#include <filesystem>
#include <iostream>
#include <string>

#include "artc/ArtBook.h"
#include "artc/PictureWriter.h"
#include "artc/SourceError.h"

namespace {

struct Arguments {
    std::string manifest = artc::ArtBook::kGameManifest;
    std::string artDir;
    std::string outDir;
};

bool parse(int argc, char** argv, Arguments& arguments) {
    int first = 1;
    if (argc == 5 && std::string(argv[1]) == "--manifest") {
        arguments.manifest = argv[2];
        first = 3;
    } else if (argc != 3) {
        return false;
    }
    arguments.artDir = argv[first];
    arguments.outDir = argv[first + 1];
    return !arguments.manifest.empty();
}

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
    Arguments arguments;
    if (!parse(argc, argv, arguments)) {
        std::cerr << "usage: artc ART_DIR OUT_DIR\n"
                     "       artc --manifest NAME ART_DIR OUT_DIR   (NAME in ART_DIR, default "
                  << artc::ArtBook::kGameManifest << ")\n";
        return 2;
    }
    try {
        artc::ArtBook book = artc::ArtBook::read(arguments.artDir, arguments.manifest);
        return writeAll(book, arguments.outDir);
    } catch (const artc::SourceError& fault) {
        std::cerr << "artc: " << fault.what() << '\n';
        return 1;
    }
}
