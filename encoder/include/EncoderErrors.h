#pragma once

#include <QString>

// A reason a person can act on, for a result code of the encoder library and,
// where the library knows it, what caused it (GOGO_ITEM_ERROR_CAUSE: an errno
// value or a GOGO_CAUSE_ value; 0: nothing more known).
QString encoderErrorText(int code, int cause = 0);
