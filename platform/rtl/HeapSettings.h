#pragma once
// The program's settings of the C library's heap, made once at its start, before any window or
// data module exists.

// A data set's readings and their graph take blocks of several megabytes, made anew at every
// Open. By default the C library hands blocks of that size straight back to the system when they
// are freed, so every Open had them mapped and faulted in afresh; the heap keeps them instead, up
// to well above what a large data set needs, for the next Open.
//
// Memory new to the process is faulted in a page (4 KiB) at a time on its first write, and on a
// virtual machine each of those faults costs several microseconds: the first Open of 10^5
// readings met about 4,700 of them. The heap's room for the data sets is therefore grown once
// here, without touching it (nothing of it is resident until used), and marked for large pages
// where the system gives them on request (transparent huge pages in "madvise" mode; in "always"
// mode it has them anyway, in "never" mode the mark does nothing): a store or graph written into
// it is faulted in 2 MiB at a time. Answers the bytes so marked (0 where the heap cannot grow in
// one piece, or under an allocator of its own such as a sanitizer's).
unsigned long KeepFreedBlocksForReuse();
