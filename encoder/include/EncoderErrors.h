#pragma once

#include <QString>

// A reason a person can act on, for a result code of the encoder library.
QString encoderErrorText(int code);
