#pragma once

// Lets pending window messages, timers and network replies run while a long piece of work goes on,
// so the window stays responsive. Callers must expect re-entry and guard against it with flags.
void doEvents();
