#include "files/file_messages.h"

#include "dialogs/popup_menu.h"

namespace files {

void reportWriteFailure(dialogs::Ui& ui, const std::string& name) {
  dialogs::popupMenu(ui, {" Could not write " + name + " ", "       ok"}, 10, 10, 2);
}

bool saveOrReport(dialogs::Ui& ui, const std::string& name, std::span<const std::uint8_t> bytes) {
  if (ui.io->files().write(name, bytes)) return true;
  reportWriteFailure(ui, name);
  return false;
}

}  // namespace files
