// Serial programming of 12- and 14-bit PICs over the programmer lines.  A
// command word carries the number of clocks in its high byte and the 6-bit
// command in its low byte; 22 clocks add a 14-bit data frame (start bit,
// data least significant bit first, stop bit), 24 clocks the 16-bit frame of
// the parity part (PIC 16C715).
#pragma once

#include <cstdint>

namespace brennik {

namespace pic {
inline constexpr uint16_t LoadConfig = 0x1600;
inline constexpr uint16_t LoadProgram = 0x1602;
inline constexpr uint16_t LoadData = 0x1603;
inline constexpr uint16_t ReadProgram = 0x1604;
inline constexpr uint16_t ReadData = 0x1605;
inline constexpr uint16_t Increment = 0x0606;
inline constexpr uint16_t BeginProgramming = 0x0608;
inline constexpr uint16_t BeginProgrammingOnly = 0x0618;
inline constexpr uint16_t EndProgramming = 0x060E;
inline constexpr uint16_t ProtectStep1 = 0x0601;
inline constexpr uint16_t ProtectStep7 = 0x0607;
inline constexpr uint16_t BulkEraseProgram = 0x1609;
inline constexpr uint16_t BulkEraseData = 0x160B;
inline constexpr uint16_t LoadConfigParity = 0x1800;
inline constexpr uint16_t LoadProgramParity = 0x1802;
inline constexpr uint16_t ReadProgramParity = 0x1804;

inline constexpr int Read = -1;   // the data argument of a read
}  // namespace pic

// Clocks the command and, for 22 and 24 clocks, its data frame; data
// pic::Read reads, leaving the word in ReceivedData (raw: a parity frame
// stays a parity frame).
void SendPicCommand(uint16_t commandWord, int data);
// Into programming mode for a read or the bulk erase: the supply off, on
// again after 100 us, VPP on 20 us later, and 300 ms before the first
// command.
void PicEnterForRead();
// One clock cycle of the protocol on the current programmer type.
void ClockOutBit(int bit);
// The flash erase sequence (code protection included); expects VCC on and
// leaves VPP on.  It starts a new answer watch and stops after its first
// command when the programmer does not answer (false then).
bool ErasePicDevice();

// Whether the JDM programmer answers.  Its data line loops back: the chip's
// data pin is driven from DTR through a resistor and read on CTS, so a bit
// the host drives while the chip leaves the line alone comes back on data
// in as sent, with or without a chip in the socket.  With nothing on the
// port data in never follows data out.  The watch looks at the echo of the
// bits the host drives (command bits and the data frames of loads; never
// the data part of a read, where the chip drives the line): the programmer
// answers once a 1 and a 0 have each come back as sent; it is silent when
// kSilentBits 1s (or 0s) have been sent and none came back as sent, even
// after the JdmRetries refreshes.  A silent verdict is followed, at the end
// of the command that reached it, by one look at the echo (ProbeJdmEcho),
// which tells JdmNoAnswerText whether it comes back inverted.  Only the JDM
// is judged; for every other programmer type the verdict stays Unknown.
enum class ProgrammerAnswer { Unknown, Answers, Silent };
inline constexpr int kSilentBits = 2;
// Starts a new watch: each operation calls it once its lines are powered,
// before its first command.
void StartAnswerWatch();
ProgrammerAnswer AnswerVerdict();
inline bool ProgrammerSilent() { return AnswerVerdict() == ProgrammerAnswer::Silent; }

// The parity part's frame of a 14-bit word, in place.
void AddParityBits(uint16_t& word);

// A command whose data frame carries parity bits.
inline bool IsParityCommand(uint16_t commandWord) { return (commandWord >> 8) == 24; }

// Words as the workers see them: 14-bit values on every road.  A load
// through a parity command sends the parity frame of the word; a read
// through one takes the frame apart and checks its parity bits (an erased
// frame, all ones, is the blank word).
struct PicWordRead {
    uint16_t word;
    bool parityOk;
};
uint16_t PicFrameFor(uint16_t commandWord, uint16_t word);
PicWordRead PicWordFrom(uint16_t commandWord, uint16_t frame);
void LoadPicWord(uint16_t loadCommand, uint16_t word);
PicWordRead ReadPicWord(uint16_t readCommand);

}  // namespace brennik
