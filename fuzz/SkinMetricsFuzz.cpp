// libFuzzer harness for a skin's Skin.ini: whatever it holds, every metric stays in the range a
// frame can be drawn with.
#include "FuzzFiles.h"

#include "settings/IniFile.h"
#include "drawing/SkinMetrics.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzFiles::write(QStringLiteral("Skin.ini"), data, size);
    IniFile ini;
    // A fresh IniFile is given the written file's path; the checks below look only at the returned
    // metrics.
    const SkinMetrics m = SkinMetrics::read(ini, path);
    // Inclusive at both ends; a NaN fails both comparisons, so it never passes.
    const auto within = [](double v, double low, double high) { return v >= low && v <= high; };
    // The caption colour may use only the low 24 bits.
    bool ok = within(m.backAlpha, 0, 255) && m.captionColor <= 0xFFFFFFu &&
              std::isfinite(m.closeRightOffset) && within(m.closeRightOffset, -100, 100) &&
              within(m.buttonTop, -100, 100);
    // The twelve frame-piece sizes must each lie in 0 to 1024.
    for (const qint32 piece : {m.topLeft, m.topRight, m.topCenter, m.topHeight, m.middleLeft, m.middleRight,
                               m.middleCenter, m.middleHeight, m.bottomLeft, m.bottomRight, m.bottomCenter,
                               m.bottomHeight}) {
        ok = ok && within(piece, 0, 1024);
    }
    for (const qint32 button :
         {m.cornerWidth, m.cornerHeight, m.buttonHeight, m.closeButtonWidth, m.buttonWidth}) {
        ok = ok && within(button, 0, 100);
    }
    // abort() is how the harness reports a failing input.
    if (!ok) {
        std::abort();
    }
    return 0;
}
