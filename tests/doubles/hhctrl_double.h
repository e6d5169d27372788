/*
 * Recording stand-in for the help engine libhhctrl.so: HtmlHelpA shows
 * nothing and hands every call to the listener a test installs. The listener
 * lives in the test program, so what it recorded outlasts the library; it
 * also hears the library being unloaded.
 */
#ifndef WAVFORGE_HHCTRL_DOUBLE_H
#define WAVFORGE_HHCTRL_DOUBLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HHCTRL_DOUBLE_TEXT_SIZE 1024

typedef struct HhctrlDoubleCall {
    void *caller;
    int hasFile; /* 0: the file text was null */
    char file[HHCTRL_DOUBLE_TEXT_SIZE];
    unsigned int command;
    uintptr_t data;
    /* HH_DISPLAY_INDEX: the keyword text, read during the call */
    char keyword[HHCTRL_DOUBLE_TEXT_SIZE];
} HhctrlDoubleCall;

/* call: one HtmlHelpA call; null when the library is being unloaded. */
typedef void (*HhctrlDoubleListener)(const HhctrlDoubleCall *call);

/* Tests resolve it by name from the loaded library. */
typedef void (*HhctrlDoubleListen)(HhctrlDoubleListener listener);
__attribute__((visibility("default"))) void hhctrlDouble_listen(HhctrlDoubleListener listener);

#ifdef __cplusplus
}
#endif

#endif
