// Allocations counted across the whole benchmark binary (alloc_count.cpp replaces the global
// operator new), so that a benchmark can report how many one iteration makes.
#pragma once

#include <cstddef>

std::size_t AllocationCount() noexcept;
