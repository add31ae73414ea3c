#pragma once

#include "platform/MessageBoxes.h"

// Modal QMessageBox; the answer uses the numbering of MessageBoxes::Answer.
class QtMessageBoxes final : public MessageBoxes {
public:
    int show(const QString& text, const QString& title, Icon icon, Buttons buttons = Buttons::Ok) override;
};
