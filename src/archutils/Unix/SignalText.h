#pragma once
// English names of signal numbers and signal codes. Both functions are safe
// inside a signal handler: they allocate nothing and take no lock; unknown
// numbers are written into a static buffer that the next such call reuses.

const char *SignalText(int signal);
const char *SignalCauseText(int signal, int code);
