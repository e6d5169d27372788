#pragma once

// Messages between the component and its worker: thread messages into the
// worker's queue and notices back to the component. Each carries the serial
// of the encode it belongs to.

#include <cstdint>

enum GogoThreadMessage : uint32_t {
    WM_GOGO_START = 0x0500,  // wParam total frames, lParam progress interval
    WM_GOGO_ABORT = 0x0501,
    WM_GOGO_QUIT = 0x0502
};

enum GogoNotice : uint32_t {
    WM_GOGO_INPUTEND = 0x0600,
    WM_GOGO_ERROR = 0x0601,    // wParam error code
    WM_GOGO_FINISH = 0x0602,   // wParam 0 completed, -1 aborted or failed
    WM_GOGO_PROGRESS = 0x0603  // wParam frames done, lParam total frames
};

struct GogoMessage {
    uint32_t message = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    uint64_t serial = 0;
};
