/*
 * Builds the pop-up texts for failed reads and writes, and puts the write and its failure box
 * behind one call, so that a caller only has to test the result.
 */
#include "files/file_messages.h"

#include "dialogs/popup_menu.h"

namespace files {

std::string fitBoxText(const std::string& text) {
  if (text.size() <= longestBoxText) return text;
  // The cut keeps 33 characters and adds the four of "... ", giving exactly 37. The closing blank
  // stands in for the one the callers put at the end of a row, which the cut removes.
  return text.substr(0, longestBoxText - 4) + "... ";
}

void reportWriteFailure(dialogs::Ui& ui, const std::string& name, platform::WriteFailure why) {
  dialogs::popupMenu(ui,
                     {fitBoxText(" Could not write " + name + " "),
                      fitBoxText(std::string(" ") + platform::describe(why) + " "), "       ok"},
                     10, 10, 3);
}

void reportReadFailure(dialogs::Ui& ui, const std::string& name, platform::ReadFailure why) {
  dialogs::popupMenu(ui,
                     {fitBoxText(" Could not read " + name + " "),
                      fitBoxText(std::string(" ") + platform::describe(why) + " "), "       ok"},
                     10, 10, 3);
}

bool saveOrReport(dialogs::Ui& ui, const std::string& name, std::span<const std::uint8_t> bytes) {
  platform::Files& disk = ui.io->files();
  if (disk.write(name, bytes)) return true;
  // Named as it is on disk: an existing file keeps its own spelling.
  reportWriteFailure(ui, disk.resolve(name).value_or(name), disk.lastFailure());
  return false;
}

}  // namespace files
