#pragma once
// Every global allocation function of this test binary (all the forms of
// operator new and new[]: plain, nothrow, aligned) is replaced by one that
// counts the call and takes its memory from malloc or aligned_alloc; every form
// of operator delete gives it back with free. Using the C allocator for every
// pair keeps AddressSanitizer's bookkeeping consistent: it sees malloc and free.
#include <cstddef>

namespace perftest {

// Allocations made through operator new in any form since the program started.
std::size_t allocationCount();

}  // namespace perftest
