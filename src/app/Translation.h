#pragma once

class QCoreApplication;

// The box's texts are written in Chinese; its English lives in the compiled-in :/i18n/tembrisk_en.qm.
namespace Translation {

// With `english`, loads the English translation into a translator owned by `app`, so every text
// translated from then on is English: call it before the first window or message box is made.
// False, and the box stays Chinese, without `english` or when the translation cannot be loaded
// (said on stderr).
bool install(QCoreApplication& app, bool english);

} // namespace Translation
