// libFuzzer harness for shortcut files (.lnk): any bytes in a shortcut give a record filled as far as
// the file allows, never a crash; a target found always gives an icon file.
#include "FuzzFiles.h"

#include "imaging/FileIcons.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFiles::write(QStringLiteral("Games/Game.lnk"), data, size);
    ShortcutInfo info;
    // Found the way the box names it: another letter case and without the hidden ".lnk".
    FileIcons::resolveShortcut(FuzzFiles::folder() + QStringLiteral("/games"), QStringLiteral("GAME"), info);
    if (!info.targetPath.isEmpty() && info.iconFile.isEmpty()) {
        std::abort();
    }
    return 0;
}
