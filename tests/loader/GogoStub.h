#ifndef WAVFORGE_TESTS_GOGO_STUB_H
#define WAVFORGE_TESTS_GOGO_STUB_H

/* What the stand-in library's MPGE_getVersion reports. */
enum { StubVersionCode = 0x5a17 };

#endif
