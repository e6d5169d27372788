#pragma once

// Keeps freed memory in the process for the next file. Each file gets a LAME
// encoder of its own, some 280 KB in a few blocks, freed when the file ends.
// With glibc's defaults the heap's top is given back to the kernel at that
// free (and blocks above 128 KB may come from mappings of their own), so
// every file faulted the same pages in again: about 40 page faults a file,
// costly in a virtual machine. Called once, at the start of a program: blocks
// up to 4 MiB come from the heap, and up to 16 MiB freed at its top stay.
void keepFreedHeapForReuse();
