// The recovery copy: the unsaved work, kept on disk within a second of every
// change, so that a program that is killed or crashes loses at most that
// second.
//
// "The work" is the sheet as the user sees it: between commands the cells
// of the screen; during a command the sheet as the command found it, with
// the frame of the pixel editor or the colour view in its cell while one of
// them is open; the frame size; the palette file's name. The copy is an
// ordinary sprite file of every cell, followed by one text line naming the
// palette (which a sprite file's readers ignore), in this process's hidden
// file .zorbit-recover-PID.SPR of the current directory. It is written on
// the background writer's thread from bytes taken on the program's thread:
// at the first poll after a change when the last write is a second old,
// otherwise at the moment a second after it, which the platform is told of
// so that it wakes then. While nothing changes nothing is looked at beyond
// the screen's bytes, and nothing wakes. With nothing unsaved the copy is
// removed.
//
// At start-up the copies of processes that have ended are renamed to free
// RECOVER.SPR names and, after the greeting boxes, offered to the user.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/forwarding_platform.h"
#include "shell/program.h"

namespace shell {

// Seconds between two writes of the copy while the work keeps changing.
inline constexpr float recoveryIntervalSeconds = 1.0f;

// The work as a sprite file with its palette line (see above).
std::vector<std::uint8_t> workFileBytes(const Program& program);
// The palette file a copy's bytes name, if they name one.
std::optional<std::string> recoveredPalette(std::span<const std::uint8_t> file);

// Whether there is work no file holds: a cell changed since the sheet was
// last loaded, made new or saved, or the frame open in the editor or the
// colour view differs from the cell it came from.
bool workUnsaved(const Program& program);

// Starts keeping the copy for this run: the writer, and the earlier runs'
// copies renamed to RECOVER.SPR names and noted for offerKeptWork.
void startRecovery(Program& program);
// Brings the copy up to date, or removes it, as the work now asks; called
// at every input poll.
void keepRecoveryCopy(Program& program);
// The run ends with nothing to keep (Quit, the close button): the copy is
// removed and the writer's last job waited for.
void endRecovery(Program& program);
// After the signal path has written its recovery file: the hidden copy is
// removed, so that the next start does not offer the work twice.
void dropRecoveryCopy(Program& program);

// After the greeting boxes: when an earlier run's work was kept, says where
// and offers to open it now; "open" loads it with its palette.
void offerKeptWork(Program& program);

// The platform as the program sees it during a run: every input poll first
// keeps the recovery copy.
class RecoveryWatch final : public platform::ForwardingPlatform {
 public:
  RecoveryWatch(platform::Platform& inner, Program& program)
      : ForwardingPlatform(inner), program_(program) {}
  platform::MouseReading mouseRead() override {
    keepRecoveryCopy(program_);
    return ForwardingPlatform::mouseRead();
  }

 private:
  Program& program_;
};

}  // namespace shell
