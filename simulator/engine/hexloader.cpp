/*
 * Turns Intel HEX text into program words. readhexrecords walks the lines through eachline and
 * hands each record body to readrecord. readrecord checks the checksum, record type, count and
 * address, and stores little-endian 14-bit words at word address byte address / 2 plus the upper
 * value. A type 04 record sets that upper value, which is kept in readhexrecords and applies to
 * every later data record. The first error or the end record stops the walk, and the result's
 * message becomes either the numbered error text or the loaded report with its K figure from
 * kilowords.
 */
#include "simulator/engine/hexloader.h"

#include "simulator/engine/textlines.h"
#include "simulator/engine/texthelpers.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace lurvex {

namespace {

// Indexed by the error number 1..11 from readrecord and readhexrecords; entry 0 is never shown,
// and -1 (file not readable) has no text here.
constexpr std::array<const char*, 12> errortexts = {
    "",
    ": The record does not begin with ':' simbol.",
    ": The record is too short.",
    ": Invalid 'checksum' field in the record.",
    ": Invalid 'record type' field in the record.",
    ": Invalid '04 type' record.",
    ": Invalid 'number of bytes' field in the record.",
    ": Invalid 'address' field in the record.",
    ": Field 'number of bytes' in the record must contain an even value.",
    ": Field 'address' in the record must contain an even value.",
    ": The record does not contain the specified number of bytes.",
    ": Invalid data byte in the record.",
};

// Word addresses from here on hold the ID words, the configuration word and
// the EEPROM data, never program words.
constexpr int64_t programspace = 0x2000;

// One record (without the ':').  Returns 0, an error number, or -2 for the
// end record.
int readrecord(std::string_view body, int64_t& upper, std::vector<uint16_t>& progmem, int progsize,
               HexLoadResult& r)
{
    // The caller passes at least 10 characters, so both substrings exist; the checksum is compared
    // as text, so a lower-case or trailing-blank record fails here as error 3.
    const std::string_view check = body.substr(body.size() - 2);
    const std::string_view pairs = body.substr(0, body.size() - 2);
    if (hexchecksum(pairs) != check) return 3;
    const int count = hexbytevalue(pairs.substr(0, 2));
    const int address = hexwordvalue(pairs.substr(2, 4));
    const int type = hexbytevalue(pairs.substr(6, 2));
    const std::string_view data = pairs.substr(8);
    // The end record is recognised before count and address are checked and returns -2, which ends
    // the walk without an error.
    if (type == 1) return -2;
    if (type == 4) {
        const int v = hexwordvalue(data);
        // A type 04 data field that is not one readable hex word (the single byte "00" in the
        // tests) is error 5.
        if (v < 0) return 5;
        upper = v;
        return 0;
    }
    if (type != 0) return 4;
    // A data record without data is skipped before its count and address are looked at, so
    // ":10000000F0" (count 16, no bytes) loads nothing and is no error.
    if (data.empty()) return 0;
    if (count < 0) return 6;
    if (address < 0) return 7;
    if (count % 2) return 8;
    if (address % 2) return 9;
    if (static_cast<int>(data.size()) != 2 * count) return 10;
    const int64_t words = count / 2;
    // Upper 1 with address 0000 gives 0 / 2 + 1 * 32768 = word 8000h.
    const int64_t start = address / 2 + upper * 32768;
    // A record that does not fit is skipped whole, not cut: bytes 07FCh with 4 words on a
    // 1024-word model start at 3FEh and end past 400h, so all 4 are counted.
    if (start + words > progsize) {  // outside program memory: skipped, and program words counted
        // The configuration word at byte 400Eh is word 2007h, which is not below 2000h, so it is
        // neither loaded nor counted.
        if (start < programspace) r.beyond += static_cast<int>(words);
        return 0;
    }
    // proglength is the highest end address, not a count: a single word stored at word 1024 gives
    // 1025.
    r.proglength = static_cast<int>(std::max<int64_t>(r.proglength, start + words));
    for (int64_t i = 0; i < words; ++i) {
        const int lo = hexbytevalue(data.substr(static_cast<size_t>(4 * i), 2));
        const int hi = hexbytevalue(data.substr(static_cast<size_t>(4 * i + 2), 2));
        const int word = hi * 256 + lo;
        // Words of this record that come before a bad one are already stored; the caller clears
        // memory after an error.
        if (lo < 0 || hi < 0 || word > 0x3FFF) return 11;
        progmem[static_cast<size_t>(start + i)] = static_cast<uint16_t>(word);
    }
    return 0;
}

}  // namespace

HexLoadResult readhexrecords(std::string_view text, std::vector<uint16_t>& progmem, int progsize)
{
    HexLoadResult r;
    int64_t upper = 0;
    eachline(text, [&](std::string_view line) {
        // Empty lines are counted too, so the reported line number matches the file.
        ++r.line;
        if (line.empty()) return true;
        int e = 0;
        if (line.front() != ':') e = 1;
        else if (line.size() < 11) e = 2;
        else e = readrecord(line.substr(1), upper, progmem, progsize, r);
        if (e > 0) r.error = e;
        // Returning false stops eachline; this happens both for an error and for -2 at the end
        // record.
        return e == 0;
    });
    if (r.error > 0) {
        r.message = hexerrormessage(r.error, r.line);
        return r;
    }
    r.message = hexloadedmessage(r.proglength, r.beyond, progsize);
    return r;
}

std::string kilowords(int proglength)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10f", proglength / 1024.0);  // exact: a multiple of 2^-10
    std::string s = buf;
    // Trailing zeros, then a bare point, then a leading "0" are dropped, and the text is cut to 4
    // characters without rounding: 100 gives "0.0976562500", then ".09765625", then ".097"; 0
    // gives "0".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    return s.substr(0, 4);
}

std::string hexloadedmessage(int proglength, int beyond, int progsize)
{
    std::string text = "Operation completed.\r\nTotal " + std::to_string(proglength) + " (" +
                       kilowords(proglength) + (proglength == 1 ? "K) program word loaded." : "K) program words loaded.");
    if (beyond > 0)
        text += "\r\n" + std::to_string(beyond) +
                (beyond == 1 ? " program word was not loaded: its record reaches beyond the "
                             : " program words were not loaded: their records reach beyond the ") +
                std::to_string(progsize) + " words of this model's program memory.";
    return text;
}

std::string hexerrormessage(int error, int line)
{
    // error must be 1..11: the table is indexed without a range check.
    return "Input program file in Intel Hex Format contains errors.\r\nLine number " + std::to_string(line) +
           errortexts[static_cast<size_t>(error)];
}

}  // namespace lurvex
