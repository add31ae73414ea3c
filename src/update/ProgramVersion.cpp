/*
 * Returns TEMBRISK_VERSION_TEXT when the build defines it, otherwise kProgramVersionText.
 */
#include "update/ProgramVersion.h"

#include "update/Version.h"

#ifndef TEMBRISK_VERSION_TEXT
#define TEMBRISK_VERSION_TEXT kProgramVersionText
#endif

QString programVersion() {
    return QString::fromLatin1(TEMBRISK_VERSION_TEXT);
}
