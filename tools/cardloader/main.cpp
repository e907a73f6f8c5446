// cardloader SOURCE OUTPUT
//
// Assembles the card loader's source and writes its program table as the
// initialiser lines that programmer/hardware/card_loader.cpp includes.  Exit
// status: 0 written, 1 a source error (nothing written), 2 a usage or file
// error.
#include "tools/cardloader/loader_table.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: cardloader SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::stringstream source;
    source << in.rdbuf();
    const cardloader::LoaderTable table = cardloader::AssembleLoader(source.str());
    if (!table.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], table.error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << cardloader::IncText(table);
    if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 2;
    }
    std::printf("%d program words\n", table.programWords);
    return 0;
}
