// The pump-catalogue link: the text sent to the catalogue program (Rotavex) for one pump of a
// solved project, and the messages that carry texts both ways.
//
// Framing over a local socket (QLocalServer / QLocalSocket on this desktop), the counterpart of a
// WM_COPYDATA message, for anyone writing a catalogue program against it:
//
//   server names   the catalogue listens as "Rotavex 3"; VORTELAN's main window listens as
//                  "VORTELAN" for data sent back. On Linux these are socket files in the temporary
//                  folder (QLocalServer's naming); a client connects by name.
//   message        one per connection, written by the sender:
//                    bytes 0..3   dwData, unsigned 32-bit little-endian, always 4444
//                    bytes 4..7   cbData, unsigned 32-bit little-endian, 2 × n + 1 where n is the
//                                 number of UTF-16 code units of the text
//                    then cbData bytes: the text in UTF-16 little-endian followed by the first
//                                 byte of its terminating zero character (2 × n + 1, as the
//                                 message always carried: not 2 × n + 2)
//   reply          the receiver answers with one unsigned 32-bit little-endian integer: 2006 from
//                  the catalogue when it took VORTELAN's data, 1004 from VORTELAN when it took the
//                  catalogue's. The sender then closes the connection.
//   reading        the receiver reads the text as zero-terminated UTF-16 (it stops at the first zero
//                  code unit or at the end of the bytes) and examines neither dwData nor cbData
//                  beyond using cbData to know how many bytes follow. Messages over kMaxCopyData
//                  bytes are refused (the connection is closed without a reply).
//
// The text is lines ended by CR LF. VORTELAN sends 20 lines (catalogueSendLines); the catalogue
// sends at least 12: ID, description, (unused), speed, flow increment (gpm), shut-off head and the
// heads at one, two and three increments (ft), NPSHR at one, two and three increments (ft, a line
// holding "-19999" meaning none).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/project.h"

namespace vt {

class Solution;

inline constexpr uint32_t kCopyDataId = 4444;
inline constexpr uint32_t kReplyTaken = 2006;     // the catalogue took our data
inline constexpr uint32_t kReplyReceived = 1004;  // we took the catalogue's data
inline constexpr uint32_t kMaxCopyData = 1u << 20;
inline constexpr const char* kCatalogueServerName = "Rotavex 3";
inline constexpr const char* kCatalogueProgram = "Rotavex";
inline constexpr const char* kVortelanServerName = "VORTELAN";
inline constexpr int kCatalogueStartWaitMs = 5000;

inline constexpr const char* kRotavexNotFoundText = "Rotavex not found!";
inline constexpr const char* kDataSentText = "Data sent to Rotavex!";
// "Rotavex not found! VORTELAN handle = " ... " Rotavex handle = 0".
std::string rotavexMissingText(long long ownHandle);
// "Rotavex found, but data was not successfully sent! VORTELAN handle = " ... " Rotavex handle = " ...
std::string rotavexNotSentText(long long ownHandle, long long catalogueHandle);

// Whether lines 4 and 5 carry the static head and the system curve's head at half the flow: exactly
// one line in use, and two supplies found by the solution or a closed loop.
bool catalogueSystemPointsGiven(const Project& p, const Solution& s);

// The 20 lines (without line ends) for pump n. The half-flow loss is computed here for this pump
// (from the solution's route of its line), never taken from whatever plot was opened last.
std::vector<std::string> catalogueSendLines(Project& p, const Solution& s, int n);
// The same lines, each ended by CR LF.
std::string catalogueSendText(Project& p, const Solution& s, int n);

// ---- framing ----

std::u16string utf16Of(const std::string& utf8);
std::string utf8Of(const std::u16string& utf16);

// A whole message: header and the cbData bytes.
std::vector<uint8_t> encodeCopyData(const std::string& text);
std::vector<uint8_t> encodeReply(uint32_t value);
uint32_t readLe32(const uint8_t* p);

// Collects the bytes of one incoming message as they arrive.
class CopyDataReader {
 public:
  enum class State { Incomplete, Complete, Refused };
  State feed(const uint8_t* data, size_t size);
  State state() const { return state_; }
  uint32_t dwData() const { return dwData_; }
  uint32_t cbData() const { return cbData_; }
  // The text up to the first zero code unit, as UTF-8 (after Complete).
  std::string text() const;

 private:
  std::vector<uint8_t> bytes_;
  uint32_t dwData_ = 0, cbData_ = 0;
  State state_ = State::Incomplete;
};

}  // namespace vt
