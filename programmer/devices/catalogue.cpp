#include "programmer/devices/catalogue.h"

#include <algorithm>

namespace brennik {
namespace {

// One catalogue row: the device number, its menu item and every field of
// TDevice in the record's own order.  Name lists are written with "|"
// between the entries (an empty entry stays in its place); FuseInverted is
// seven characters, '1' for an inverted box.
struct Row {
    int number;
    const char* menuItem;
    const char* name;
    int family;
    int codeSize, dataSize, configWords;
    const char* osc;
    const char* cp;
    const char* fuses;
    const char* inverted;
    int codeStartCmd, configStartCmd, configIndex, configAddress, idAddress, dataAddress;
    bool idInCode, otp, erasable;
    int idOffset, checksumAdd, checksumMask;
    bool oscCalLast;
    int blankValue, pageSize, overProgFactor, overProgOffset, maxPulses, variant;
    bool parallel;
    int pinCount;
    bool parity;
    int signature;
};

constexpr bool T = true;
constexpr bool F = false;

// Name lists shared by several rows.
constexpr const char* kOscRc = "LP|XT|HS|RC";
constexpr const char* kOsc12C5 = "LP|XT|IntRC|ExtRC";
constexpr const char* kOsc505 = "LP|XT|HS|IntRC RB4|IntRC CLKOUT|ExtRC RB4|ExtRC CLKOUT";
constexpr const char* kOsc67x = "LP|XT|HS||IntRC GP4|IntRC CLKOUT|ExtRC GP4|ExtRC CLKOUT";
constexpr const char* kOsc62x = "LP|XT|HS|ExtClk|IntRC I/O|IntRC CLKOUT|ER I/O|ER CLKOUT";
constexpr const char* kCpQuarters = "CP ALL|CP UPPER 3/4|CP UPPER 1/2|CP OFF";
constexpr const char* kCp67x = "CP 0000h-07FFh|CP 0200h-07FFh|CP 0400h-07FFh|CP OFF";
constexpr const char* kCp87x2k = "CP 0000h-07FFh|||CP OFF";
constexpr const char* kCp87x4k = "CP 0000h-0FFFh|CP 0800h-0FFFh|CP 0F00h-0FFFh|CP OFF";
constexpr const char* kCp87x8k = "CP 0000h-1FFFh|CP 1000h-1FFFh|CP 1F00h-1FFFh|CP OFF";
constexpr const char* kFuseEprom = "WDT|PWRT|BODEN";
constexpr const char* kFuse12C = "WDT|CP|MCLR";
constexpr const char* kFuseFlash = "WDT|PWRT|CP";
constexpr const char* kFuse62x = "WDT|PWRT|MCLR|BODEN|LVP|CPD";
constexpr const char* kFuse87x = "WDT|PWRT|BODEN|LVP|CPD|WRT|DEBUGGER";
constexpr const char* kLock2 = "Lock Bit 1|Lock Bit 2";
constexpr const char* kNone = "0000000";

// clang-format off
const Row kRows[] = {
// num  menu item       Name             family        code    data cfgW osc       cp            fuses        inverted  codeSt  cfgSt  cfgI cfgAddr idAddr dataAddr idInC otp  eras idOff  ckAdd  ckMask oscCal blank  page opF opO maxP var  par pins parity signature
// 4-Wire Eeprom (35)
{  36, "N59C111",      "59C11",         dfFourWire,   0x40,   0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFFFF, 0,  0,  0,  0,   0,   F,  8,   F,     0 },
{  37, "N59C221",      "59C22",         dfFourWire,   0x80,   0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFFFF, 0,  0,  0,  0,   0,   F,  8,   F,     0 },
{  38, "N59C131",      "59C13",         dfFourWire,   0x100,  0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFFFF, 0,  0,  0,  0,   0,   F,  8,   F,     0 },
// I²C Eeprom (39)
{  40, "N24C01A1",     "24C01A",        dfI2C,        0x80,   0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFF,   8,  0,  0,  0,   0,   F,  8,   F,     0 },
{  41, "N24C021",      "24C02",         dfI2C,        0x100,  0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFF,   8,  0,  0,  0,   0,   F,  8,   F,     0 },
{  42, "N24C041",      "24C04",         dfI2C,        0x200,  0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFF,   16, 0,  0,  0,   0,   F,  8,   F,     0 },
{  43, "N24C081",      "24C08",         dfI2C,        0x400,  0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFF,   16, 0,  0,  0,   0,   F,  8,   F,     0 },
{  44, "N24C161",      "24C16",         dfI2C,        0x800,  0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFF,   16, 0,  0,  0,   0,   F,  8,   F,     0 },
{  45, "AT24C321",     "24C32",         dfI2C,        0x1000, 0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFF,   32, 0,  0,  0,   1,   F,  8,   F,     0 },
{  46, "N24C641",      "24C64",         dfI2C,        0x2000, 0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFF,   32, 0,  0,  0,   1,   F,  8,   F,     0 },
{  47, "N24C1281",     "24C128",        dfI2C,        0x4000, 0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFF,   64, 0,  0,  0,   1,   F,  8,   F,     0 },
{  48, "N24C2561",     "24C256",        dfI2C,        0x8000, 0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFF,   64, 0,  0,  0,   1,   F,  8,   F,     0 },
{  49, "N24C5121",     "24C512",        dfI2C,        0x10000,0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFF,   128,0,  0,  0,   1,   F,  8,   F,     0 },
// Flash µC (51)
{  52, "N89C1051U1",   "89C1051 (U)",   dfFlashMicro, 0x400,  0,   0,   "",       "",           kLock2,      kNone,    0,      0x1600,0,   0,      0,     0,       F,    F,   F,   0,     0,     0,      F,    0xFF,   0,  0,  0,  0,   0,   F,  20,  F,     0 },
{  53, "N89C20511",    "89C2051",       dfFlashMicro, 0x800,  0,   0,   "",       "",           kLock2,      kNone,    0,      0x1600,0,   0,      0,     0,       F,    F,   F,   0,     0,     0,      F,    0xFF,   0,  0,  0,  0,   0,   F,  20,  F,     0 },
{  54, "N89C40511",    "89C4051",       dfFlashMicro, 0x1000, 0,   0,   "",       "",           kLock2,      kNone,    0,      0x1600,0,   0,      0,     0,       F,    F,   F,   0,     0,     0,      F,    0xFF,   0,  0,  0,  0,   0,   F,  20,  F,     0 },
// IM-Bus Eeprom (55)
{  56, "MDA20621",     "MDA 2062",      dfIMBus,      0x80,   0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFF,   0,  0,  0,  0,   1,   F,  8,   F,     0 },
{  57, "NVM30601",     "NVM 3060",      dfIMBus,      0x200,  0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFF,   0,  0,  0,  0,   0,   F,  8,   F,     0 },
// Microchip PIC (58), submenu More (59)
{  60, "PIC16C73B1",   "PIC 16C73B",    dfPic,        0x1000, 0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  28,  F,     0 },
{  61, "PIC16C74A1",   "PIC 16C74A",    dfPic,        0x1000, 0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  40,  F,     0 },
{  62, "PIC16C74B1",   "PIC 16C74B",    dfPic,        0x1000, 0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  40,  F,     0 },
{  63, "PIC16C761",    "PIC 16C76",     dfPic,        0x2000, 0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  28,  F,     0 },
{  64, "PIC16C771",    "PIC 16C77",     dfPic,        0x2000, 0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  40,  F,     0 },
{  65, "PIC16C841",    "PIC 16C84",     dfPic,        0x400,  64,  8,   kOscRc,   "",           kFuseFlash,  "0010000",0,      0x1600,7,   0x2007, 0x2000,0x2100,  F,    F,   T,   0,     0x3FE0,0x1F,   F,    0x3FFF, 0,  0,  0,  0,   0,   F,  18,  F,     0 },
{  66, "PIC16F831",    "PIC 16F83",     dfPic,        0x200,  64,  8,   kOscRc,   "",           kFuseFlash,  "0110000",0,      0x1600,7,   0x2007, 0x2000,0x2100,  F,    F,   T,   0,     0,     0x3FFF, F,    0x3FFF, 0,  0,  0,  0,   0,   F,  18,  F,     0 },
{  67, "PIC16F841",    "PIC 16F84",     dfPic,        0x400,  64,  8,   kOscRc,   "",           kFuseFlash,  "0110000",0,      0x1600,7,   0x2007, 0x2000,0x2100,  F,    F,   T,   0,     0,     0x3FFF, F,    0x3FFF, 0,  0,  0,  0,   0,   F,  18,  F,     0 },
{  68, "PIC16F84A1",   "PIC 16F84A",    dfPic,        0x400,  64,  8,   kOscRc,   "",           kFuseFlash,  "0110000",0,      0x1600,7,   0x2007, 0x2000,0x2100,  F,    F,   T,   0,     0,     0x3FFF, F,    0x3FFF, 0,  0,  0,  0,   0,   F,  18,  F,     0 },
{  69, "PIC16C5051",   "PIC 16C505",    dfPic,        0x404,  0,   1,   kOsc505,  "",           kFuse12C,    "0100000",0x0606, 0,     0,   0xFFF,  0x400, 0,       T,    T,   F,   0x400, 0,     0xFFF,  T,    0xFFF,  0,  11, 0,  8,   9,   F,  14,  F,     0 },
{  70, "PIC16C6201",   "PIC 16C620",    dfPic,        0x200,  0,   8,   kOscRc,   "CP ALL|CP OFF", kFuseEprom, "0100000",0,   0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  11,  F,  18,  F,     0 },
{  71, "PIC16C6211",   "PIC 16C621",    dfPic,        0x400,  0,   8,   kOscRc,   "CP ALL|CP UPPER 1/2|CP OFF", kFuseEprom, "0100000", 0, 0x1600, 7, 0x2007, 0x2000, 0, F, T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  10,  F,  18,  F,     0 },
{  72, "PIC16C6221",   "PIC 16C622",    dfPic,        0x800,  0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  18,  F,     0 },
{  73, "PIC16C622A1",  "PIC 16C622A",   dfPic,        0x800,  0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  18,  F,     0 },
{  74, "PIC16F6271",   "PIC 16F627",    dfPic,        0x400,  128, 8,   kOsc62x,  "CP 0000h-03FFh|CP 0200h-03FFh|CP OFF|CP OFF", kFuse62x, "0100010", 0, 0x1600, 7, 0x2007, 0x2000, 0x2100, F, F, T, 0, 0, 0x3DFF, F, 0x3FFF, 0, 3, 0, 25, 7, F, 18, F, 0 },
{  75, "PIC16F6281",   "PIC 16F628",    dfPic,        0x800,  128, 8,   kOsc62x,  kCp67x,       kFuse62x,    "0100010",0,      0x1600,7,   0x2007, 0x2000,0x2100,  F,    F,   T,   0,     0,     0x3DFF, F,    0x3FFF, 0,  3,  0,  25,  7,   F,  18,  F,     0 },
{  76, "PIC16C7151",   "PIC 16C715",    dfPic,        0x800,  0,   8,   kOscRc,   kCpQuarters,  "WDT|PWRT|BODEN|MPEEN", "0100000", 0, 0x1800, 7, 0x2007, 0x2000, 0, F, T, F, 0,   0,     0x3FFF, F,    0x3FFF, 0,  3,  0,  25,  8,   F,  18,  T,     0 },
{  77, "PIC16F8701",   "PIC 16F870",    dfPic,        0x800,  64,  8,   kOscRc,   kCp87x2k,     kFuse87x,    "0100101",0,      0x1600,7,   0x2007, 0x2000,0x2100,  F,    F,   T,   0,     0,     0x3BFF, F,    0x3FFF, 0,  11, 0,  8,   3,   F,  28,  F,     0 },
{  78, "PIC16F8711",   "PIC 16F871",    dfPic,        0x800,  64,  8,   kOscRc,   kCp87x2k,     kFuse87x,    "0100101",0,      0x1600,7,   0x2007, 0x2000,0x2100,  F,    F,   T,   0,     0,     0x3BFF, F,    0x3FFF, 0,  11, 0,  8,   3,   F,  40,  F,     0 },
{  79, "PIC16F8721",   "PIC 16F872",    dfPic,        0x800,  64,  8,   kOscRc,   kCp87x2k,     kFuse87x,    "0100101",0,      0x1600,7,   0x2007, 0x2000,0x2100,  F,    F,   T,   0,     0,     0x3BFF, F,    0x3FFF, 0,  11, 0,  8,   3,   F,  28,  F,     0 },
{  80, "PIC16F8731",   "PIC 16F873",    dfPic,        0x1000, 128, 8,   kOscRc,   kCp87x4k,     kFuse87x,    "0100101",0,      0x1600,7,   0x2007, 0x2000,0x2100,  F,    F,   T,   0,     0,     0x3BFF, F,    0x3FFF, 0,  11, 0,  8,   3,   F,  28,  F,     0 },
{  81, "PIC16F8741",   "PIC 16F874",    dfPic,        0x1000, 128, 8,   kOscRc,   kCp87x4k,     kFuse87x,    "0100101",0,      0x1600,7,   0x2007, 0x2000,0x2100,  F,    F,   T,   0,     0,     0x3BFF, F,    0x3FFF, 0,  11, 0,  8,   3,   F,  40,  F,     0 },
{  82, "PIC16F8761",   "PIC 16F876",    dfPic,        0x2000, 256, 8,   kOscRc,   kCp87x8k,     kFuse87x,    "0100101",0,      0x1600,7,   0x2007, 0x2000,0x2100,  F,    F,   T,   0,     0,     0x3BFF, F,    0x3FFF, 0,  11, 0,  8,   3,   F,  28,  F,     0 },
{  83, "PIC16F8771",   "PIC 16F877",    dfPic,        0x2000, 256, 8,   kOscRc,   kCp87x8k,     kFuse87x,    "0100101",0,      0x1600,7,   0x2007, 0x2000,0x2100,  F,    F,   T,   0,     0,     0x3BFF, F,    0x3FFF, 0,  11, 0,  8,   3,   F,  40,  F,     0 },
{  84, "PIC16C9231",   "PIC 16C923",    dfPic,        0x1000, 0,   8,   kOscRc,   kCpQuarters,  "WDT|PWRT",  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F3F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  40,  F,     0 },
{  85, "PIC16C9241",   "PIC 16C924",    dfPic,        0x1000, 0,   8,   kOscRc,   kCpQuarters,  "WDT|PWRT",  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F3F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  40,  F,     0 },
// Microchip PIC (58), its own items
{  86, "PIC12C5081",   "PIC 12C508",    dfPic,        0x204,  0,   1,   kOsc12C5, "",           kFuse12C,    "0100000",0x0606, 0,     0,   0xFFF,  0x200, 0,       T,    T,   F,   0x200, 0,     0x1F,   T,    0xFFF,  0,  11, 0,  8,   0,   F,  8,   F,     0 },
{  87, "PIC12C508A1",  "PIC 12C508A",   dfPic,        0x204,  0,   1,   kOsc12C5, "",           kFuse12C,    "0100000",0x0606, 0,     0,   0xFFF,  0x200, 0,       T,    T,   F,   0x200, 0,     0x1F,   T,    0xFFF,  0,  11, 0,  8,   0,   F,  8,   F,     0 },
{  88, "PIC12C5091",   "PIC 12C509",    dfPic,        0x404,  0,   1,   kOsc12C5, "",           kFuse12C,    "0100000",0x0606, 0,     0,   0xFFF,  0x400, 0,       T,    T,   F,   0x400, 0,     0x1F,   T,    0xFFF,  0,  11, 0,  8,   0,   F,  8,   F,     0 },
{  89, "PIC12C509A1",  "PIC 12C509A",   dfPic,        0x404,  0,   1,   kOsc12C5, "",           kFuse12C,    "0100000",0x0606, 0,     0,   0xFFF,  0x400, 0,       T,    T,   F,   0x400, 0,     0x1F,   T,    0xFFF,  0,  11, 0,  8,   0,   F,  8,   F,     0 },
{  90, "PIC12CE5181",  "PIC 12CE518",   dfPic,        0x204,  0,   1,   kOsc12C5, "",           kFuse12C,    "0100000",0x0606, 0,     0,   0xFFF,  0x200, 0,       T,    T,   F,   0x200, 0,     0x1F,   T,    0xFFF,  0,  11, 0,  8,   0,   F,  8,   F,     0 },
{  91, "PIC12CE5191",  "PIC 12CE519",   dfPic,        0x404,  0,   1,   kOsc12C5, "",           kFuse12C,    "0100000",0x0606, 0,     0,   0xFFF,  0x400, 0,       T,    T,   F,   0x400, 0,     0x1F,   T,    0xFFF,  0,  11, 0,  8,   0,   F,  8,   F,     0 },
{  92, "PIC12C6711",   "PIC 12C671",    dfPic,        0x400,  0,   8,   kOsc67x,  kCp67x,       "WDT|PWRT|MCLR", "0100000", 0,  0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3FFF, T,    0x3FFF, 0,  3,  0,  25,  1,   F,  8,   F,     0 },
{  93, "PIC12C6721",   "PIC 12C672",    dfPic,        0x800,  0,   8,   kOsc67x,  kCp67x,       "WDT|PWRT|MCLR", "0100000", 0,  0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3FFF, T,    0x3FFF, 0,  3,  0,  25,  1,   F,  8,   F,     0 },
{  94, "PIC12CE6731",  "PIC 12CE673",   dfPic,        0x400,  0,   8,   kOsc67x,  kCp67x,       "WDT|PWRT|MCLR", "0100000", 0,  0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3FFF, T,    0x3FFF, 0,  3,  0,  25,  1,   F,  8,   F,     0 },
{  95, "PIC12CE6741",  "PIC 12CE674",   dfPic,        0x800,  0,   8,   kOsc67x,  kCp67x,       "WDT|PWRT|MCLR", "0100000", 0,  0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3FFF, T,    0x3FFF, 0,  3,  0,  25,  1,   F,  8,   F,     0 },
{  96, "PIC16C541",    "PIC 16C54",     dfPic,        0x204,  0,   1,   kOscRc,   "",           "WDT|CP",    "0100000",0x0606, 0,     0,   0xFFF,  0x200, 0,       T,    T,   F,   0x200, 0xFF0, 0xF,    F,    0xFFF,  0,  11, 0,  8,   4,   T,  18,  F,     0 },
{  97, "PIC16C561",    "PIC 16C56",     dfPic,        0x404,  0,   1,   kOscRc,   "",           "WDT|CP",    "0100000",0x0606, 0,     0,   0xFFF,  0x400, 0,       T,    T,   F,   0x400, 0xFF0, 0xF,    F,    0xFFF,  0,  11, 0,  8,   4,   T,  18,  F,     0 },
{  98, "PIC16C611",    "PIC 16C61",     dfPic,        0x400,  0,   8,   kOscRc,   "",           kFuseFlash,  "0010000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0x3FE0,0x1F,   F,    0x3FFF, 0,  3,  0,  25,  5,   F,  18,  F,     0 },
{  99, "PIC16C62A1",   "PIC 16C62A",    dfPic,        0x800,  0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  28,  F,     0 },
{ 100, "PIC16C62B1",   "PIC 16C62B",    dfPic,        0x800,  0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  28,  F,     0 },
{ 101, "PIC16C631",    "PIC 16C63",     dfPic,        0x1000, 0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  28,  F,     0 },
{ 102, "PIC16C63A1",   "PIC 16C63A",    dfPic,        0x1000, 0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  28,  F,     0 },
{ 103, "PIC16C64a1",   "PIC 16C64A",    dfPic,        0x800,  0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  40,  F,     0 },
{ 104, "PIC16C65A1",   "PIC 16C65A",    dfPic,        0x1000, 0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  40,  F,     0 },
{ 105, "PIC16C65B1",   "PIC 16C65B",    dfPic,        0x1000, 0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  40,  F,     0 },
{ 106, "PIC16C661",    "PIC 16C66",     dfPic,        0x2000, 0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  28,  F,     0 },
{ 107, "PIC16C671",    "PIC 16C67",     dfPic,        0x2000, 0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  40,  F,     0 },
{ 108, "PIC16C711",    "PIC 16C71",     dfPic,        0x400,  0,   8,   kOscRc,   "",           kFuseFlash,  "0010000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0x3FE0,0x1F,   F,    0x3FFF, 0,  3,  0,  25,  5,   F,  18,  F,     0 },
{ 109, "PIC16C721",    "PIC 16C72",     dfPic,        0x800,  0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  28,  F,     0 },
{ 110, "PIC16C72A1",   "PIC 16C72A",    dfPic,        0x800,  0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  28,  F,     0 },
{ 111, "PIC16C73A1",   "PIC 16C73A",    dfPic,        0x1000, 0,   8,   kOscRc,   kCpQuarters,  kFuseEprom,  "0100000",0,      0x1600,7,   0x2007, 0x2000,0,       F,    T,   F,   0,     0,     0x3F7F, F,    0x3FFF, 0,  3,  0,  25,  2,   F,  28,  F,     0 },
// Microwire Eeprom (112)
{ 113, "N93C061",      "93C06",         dfMicroWire,  0x10,   0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFFFF, 0,  0,  0,  0,   2,   F,  8,   F,     0 },
{ 114, "N93C461",      "93C46",         dfMicroWire,  0x40,   0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFFFF, 0,  0,  0,  0,   0,   F,  8,   F,     0 },
{ 115, "N93C571",      "93C57",         dfMicroWire,  0x80,   0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFFFF, 0,  0,  0,  0,   0,   F,  8,   F,     0 },
{ 116, "N93C561",      "93C56",         dfMicroWire,  0x80,   0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFFFF, 0,  0,  0,  0,   1,   F,  8,   F,     0 },
{ 117, "N93C661",      "93C66",         dfMicroWire,  0x100,  0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFFFF, 0,  0,  0,  0,   0,   F,  8,   F,     0 },
{ 118, "N93C761",      "93C76",         dfMicroWire,  0x200,  0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFFFF, 0,  0,  0,  0,   1,   F,  8,   F,     0 },
{ 119, "N93C861",      "93C86",         dfMicroWire,  0x400,  0,   0,   "",       "",           "",          kNone,    0,      0,     0,   0,      0,     0,       F,    F,   F,   0,     0,     0xFFFF, F,    0xFFFF, 0,  0,  0,  0,   0,   F,  8,   F,     0 },
// SPI Eeprom (122)
{ 123, "N250101",      "25010",         dfSpiEeprom,  0x80,   0,   0,   "BP None|BP 60h-7Fh|BP 40h-7Fh|BP 00h-7Fh",             "", "",     kNone, 0, 0, 0, 0, 0, 0, F, F, F, 0, 0, 0xFFFF, F, 0xFF, 0,  0, 0, 0, 6, F, 8, F, 0 },
{ 124, "N250201",      "25020",         dfSpiEeprom,  0x100,  0,   0,   "BP None|BP C0h-FFh|BP 80h-FFh|BP 00h-FFh",             "", "",     kNone, 0, 0, 0, 0, 0, 0, F, F, F, 0, 0, 0xFFFF, F, 0xFF, 0,  0, 0, 0, 6, F, 8, F, 0 },
{ 125, "N250401",      "25040",         dfSpiEeprom,  0x200,  0,   0,   "BP None|BP 180h-1FFh|BP 100h-1FFh|BP 000h-1FFh",       "", "",     kNone, 0, 0, 0, 0, 0, 0, F, F, F, 0, 0, 0xFFFF, F, 0xFF, 0,  0, 0, 0, 6, F, 8, F, 0 },
{ 126, "N250801",      "25080",         dfSpiEeprom,  0x400,  0,   0,   "BP None|BP 300h-3FFh|BP 200h-3FFh|BP 000h-3FFh",       "", "WPEN", kNone, 0, 0, 0, 0, 0, 0, F, F, F, 0, 0, 0xFFFF, F, 0xFF, 32, 0, 0, 0, 6, F, 8, F, 0 },
{ 127, "N251601",      "25160",         dfSpiEeprom,  0x800,  0,   0,   "BP None|BP 600h-7FFh|BP 400h-7FFh|BP 000h-7FFh",       "", "WPEN", kNone, 0, 0, 0, 0, 0, 0, F, F, F, 0, 0, 0xFFFF, F, 0xFF, 32, 0, 0, 0, 6, F, 8, F, 0 },
{ 128, "N253201",      "25320",         dfSpiEeprom,  0x1000, 0,   0,   "BP None|BP C00h-FFFh|BP 800h-FFFh|BP 000h-FFFh",       "", "WPEN", kNone, 0, 0, 0, 0, 0, 0, F, F, F, 0, 0, 0xFFFF, F, 0xFF, 32, 0, 0, 0, 6, F, 8, F, 0 },
{ 129, "N256401",      "25640",         dfSpiEeprom,  0x2000, 0,   0,   "BP None|BP 1800h-1FFFh|BP 1000h-1FFFh|BP 0000h-1FFFh", "", "WPEN", kNone, 0, 0, 0, 0, 0, 0, F, F, F, 0, 0, 0xFFFF, F, 0xFF, 32, 0, 0, 0, 6, F, 8, F, 0 },
// SPI  µC (130)
{ 131, "N90S12001",    "90S1200",       dfAvr,        0x400,  64,  0,   "",       "",           kLock2,      "1100000",0,      0x1600,0,   0,      0,     0x400,   F,    F,   T,   0,     0,     0,      F,    0xFF,   0,  0,  0,  0,   1,   F,  20,  F,     0x1E9001 },
{ 132, "N90S23131",    "90S2313",       dfAvr,        0x800,  128, 0,   "",       "",           kLock2,      "1100000",0,      0x1600,0,   0,      0,     0x800,   F,    F,   T,   0,     0,     0,      F,    0xFF,   0,  0,  0,  0,   32,  F,  20,  F,     0x1E9101 },
{ 133, "N90S23231",    "90S2323",       dfAvr,        0x800,  128, 0,   "",       "",           "Lock Bit 1|Lock Bit 2|FSTRT|SPIEN", "1111000", 0, 0x1600, 0, 0, 0, 0x800, F, F, T, 0, 0, 0, F, 0xFF, 0, 0, 0, 0, 32, F, 8, F, 0x1E9102 },
{ 134, "N90S23331",    "90S2333",       dfAvr,        0x800,  128, 0,   "",       "",           kLock2,      "1100000",0,      0x1600,0,   0,      0,     0x800,   F,    F,   T,   0,     0,     0,      F,    0xFF,   0,  0,  0,  0,   32,  F,  28,  F,     0x1E9105 },
{ 135, "N90S23431",    "90S2343",       dfAvr,        0x800,  128, 0,   "",       "",           "Lock Bit 1|Lock Bit 2|RCEN|SPIEN",  "1111000", 0, 0x1600, 0, 0, 0, 0x800, F, F, T, 0, 0, 0, F, 0xFF, 0, 0, 0, 0, 32, F, 8, F, 0x1E9103 },
{ 136, "N90S44141",    "90S4414",       dfAvr,        0x1000, 256, 0,   "",       "",           kLock2,      "1100000",0,      0x1600,0,   0,      0,     0x1000,  F,    F,   T,   0,     0,     0,      F,    0xFF,   0,  0,  0,  0,   32,  F,  40,  F,     0x1E9201 },
{ 137, "N90S44331",    "90S4433",       dfAvr,        0x1000, 256, 0,   "",       "",           kLock2,      "1100000",0,      0x1600,0,   0,      0,     0x1000,  F,    F,   T,   0,     0,     0,      F,    0xFF,   0,  0,  0,  0,   32,  F,  28,  F,     0x1E9203 },
{ 138, "N90S44341",    "90S4434",       dfAvr,        0x1000, 256, 0,   "",       "",           kLock2,      "1100000",0,      0x1600,0,   0,      0,     0x1000,  F,    F,   T,   0,     0,     0,      F,    0xFF,   0,  0,  0,  0,   32,  F,  40,  F,     0x1E9202 },
{ 139, "N90S85151",    "90S8515",       dfAvr,        0x2000, 512, 0,   "",       "",           kLock2,      "1100000",0,      0x1600,0,   0,      0,     0x2000,  F,    F,   T,   0,     0,     0,      F,    0xFF,   0,  0,  0,  0,   32,  F,  40,  F,     0x1E9301 },
{ 140, "N90S85351",    "90S8535",       dfAvr,        0x2000, 512, 0,   "",       "",           kLock2,      "1100000",0,      0x1600,0,   0,      0,     0x2000,  F,    F,   T,   0,     0,     0,      F,    0xFF,   0,  0,  0,  0,   32,  F,  40,  F,     0x1E9303 },
{ 141, "N89S531",      "89S53",         dfSpiMicro,   0x3000, 0,   0,   "",       "",           "Lock Bit 1|Lock Bit 2|Lock Bit 3", kNone, 0, 0x1600, 0, 0, 0, 0, F, F, T, 0, 0, 0, F, 0xFF, 0, 0, 0, 0, 1, F, 40, F, 0 },
};
// clang-format on

const TDeviceGroup kGroups[] = {
    {35, "N4Wire1", "4-Wire Eeprom"},
    {39, "Atmel2", "I²C Eeprom"},
    {51, "FlashC1", "Flash µC"},
    {55, "IMBusEeprom1", "IM-Bus Eeprom"},
    {58, "Microchip1", "Microchip PIC"},
    {112, "Microwire1", "Microwire Eeprom"},
    {120, "Scenix1", "Scenix"},
    {122, "SPIEeprom1", "SPI Eeprom"},
    {130, "SPIuController1", "SPI  µC"},
};

const TDisabledItem kDisabled[] = {
    {50, "SDA2526", 39},
    {121, "SX28AC (rev5.2)", 120},
};

// The group that holds a device: the last group item numbered below it.
int GroupOf(int number)
{
    int group = 0;
    for (const TDeviceGroup& g : kGroups)
        if (g.Number < number)
            group = g.Number;
    return group;
}

template <std::size_t N>
std::array<std::string, N> SplitNames(std::string_view text)
{
    std::array<std::string, N> names{};
    if (text.empty())
        return names;
    std::size_t k = 0;
    while (k < N) {
        const std::size_t bar = text.find('|');
        names[k++] = std::string(text.substr(0, bar));
        if (bar == std::string_view::npos)
            break;
        text.remove_prefix(bar + 1);
    }
    return names;
}

TCatalogueEntry MakeEntry(const Row& r)
{
    TCatalogueEntry e;
    e.Number = r.number;
    e.MenuItem = r.menuItem;
    e.Group = GroupOf(r.number);
    e.InMore = r.number > kMoreSubmenu && r.number <= kLastInMore;
    TDevice& d = e.Device;
    d.Name = r.name;
    d.CodeSize = r.codeSize;
    d.DataSize = r.dataSize;
    d.ConfigWords = r.configWords;
    d.OscNames = SplitNames<8>(r.osc);
    d.CpNames = SplitNames<4>(r.cp);
    d.FuseNames = SplitNames<7>(r.fuses);
    for (std::size_t k = 0; k < d.FuseInverted.size(); ++k)
        d.FuseInverted[k] = r.inverted[k] == '1';
    d.CodeStartCmd = r.codeStartCmd;
    d.ConfigStartCmd = r.configStartCmd;
    d.ConfigIndex = r.configIndex;
    d.ConfigAddress = r.configAddress;
    d.IdAddress = r.idAddress;
    d.DataAddress = r.dataAddress;
    d.IdInCode = r.idInCode;
    d.OneTimeProgrammable = r.otp;
    d.Erasable = r.erasable;
    d.IdOffset = r.idOffset;
    d.ChecksumAdd = r.checksumAdd;
    d.ChecksumMask = r.checksumMask;
    d.OscCalLast = r.oscCalLast;
    d.BlankValue = static_cast<uint16_t>(r.blankValue);
    d.PageSize = r.pageSize;
    d.OverProgFactor = r.overProgFactor;
    d.OverProgOffset = r.overProgOffset;
    d.MaxPulses = r.maxPulses;
    d.Variant = r.variant;
    d.ParallelAlgorithm = r.parallel;
    d.PinCount = r.pinCount;
    d.Parity = r.parity;
    d.Family = r.family;
    d.Signature = r.signature;
    return e;
}

}  // namespace

std::span<const TDeviceGroup> DeviceGroups() { return kGroups; }

std::span<const TDisabledItem> DisabledDeviceItems() { return kDisabled; }

const std::vector<TCatalogueEntry>& Catalogue()
{
    static const std::vector<TCatalogueEntry> entries = [] {
        std::vector<TCatalogueEntry> v;
        for (const Row& r : kRows)
            v.push_back(MakeEntry(r));
        std::sort(v.begin(), v.end(),
                  [](const TCatalogueEntry& a, const TCatalogueEntry& b) { return a.Number < b.Number; });
        return v;
    }();
    return entries;
}

const TCatalogueEntry* FindDevice(int number)
{
    const auto& all = Catalogue();
    auto it = std::lower_bound(all.begin(), all.end(), number,
                               [](const TCatalogueEntry& e, int n) { return e.Number < n; });
    return it != all.end() && it->Number == number ? &*it : nullptr;
}

const TCatalogueEntry* FindDeviceByName(std::string_view name)
{
    for (const TCatalogueEntry& e : Catalogue())
        if (e.Device.Name == name)
            return &e;
    return nullptr;
}

}  // namespace brennik
