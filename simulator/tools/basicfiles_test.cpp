#include "simulator/tools/basic_testsupport.h"
#include "simulator/tools/basicfiles.h"

#include "simulator/engine/fileread.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace lurvex {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("basicfiles_" + std::to_string(::getpid()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

TEST(BasicFiles, WritesTheOutputBesideTheSource)
{
    TempFolder dir;
    const BasicModel m = basictest::model(basictest::f84);
    const BasicFileRun run = compilebasicfile("Dim a As Byte\r\na = 5", m, 4, dir.path, "prog.b.bas");
    ASSERT_TRUE(run.ok) << run.message;
    EXPECT_EQ(run.path, dir.path / "prog.asm");
    EXPECT_EQ(run.message, "The compilation process was successful.\r\nOutput saved as " + (dir.path / "prog.asm").string());
    EXPECT_EQ(readwholefile(run.path.string()).value_or(""), run.compiled.assembler);
    EXPECT_TRUE(run.compiled.assembler.ends_with("        END\r\n"));
}

TEST(BasicFiles, AnErrorLeavesTheEarlierOutput)
{
    TempFolder dir;
    std::ofstream(dir.path / "prog.asm") << "earlier";
    const BasicModel m = basictest::model(basictest::f84);
    const BasicFileRun run = compilebasicfile("Dim a As Byte\r\nb = 5", m, 4, dir.path, "prog.bas");
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.message, "Error in line 2: Incorrect argument.");
    EXPECT_EQ(readwholefile((dir.path / "prog.asm").string()).value_or(""), "earlier");
    // A folder that does not exist: reported, nothing written.
    const BasicFileRun missing = compilebasicfile("Dim a As Byte", m, 4, dir.path / "none", "prog.bas");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "The file '" + (dir.path / "none" / "prog.asm").string() + "' could not be written.");
}

}  // namespace
}  // namespace lurvex
