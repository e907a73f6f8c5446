// devicedump: prints the device catalogue (see catalogue_print.h), or with
// --guide FILE rewrites the generated tables of the user guide FILE (device
// numbers, programmer types, settings; see guide_tables.h).
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/devicedump/catalogue_print.h"
#include "tools/devicedump/guide_tables.h"

int main(int argc, char** argv)
{
    if (argc == 1) {
        std::cout << brennik::PrintCatalogue();
        return 0;
    }
    if (argc != 3 || std::string(argv[1]) != "--guide") {
        std::cerr << "usage: devicedump [--guide programmer/app/ui/brennik-guide.html]\n";
        return 2;
    }
    std::stringstream text;
    {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::cerr << argv[2] << ": cannot be read\n";
            return 1;
        }
        text << in.rdbuf();
    }
    const auto updated = brennik::WithGuideTables(text.str());
    if (!updated) {
        std::cerr << argv[2] << ": the marker lines of the generated tables are missing\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << *updated;
    if (!out.flush()) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
