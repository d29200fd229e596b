#include "doubles/failing_allocation.h"

#include <new>

namespace failing_allocation {
namespace {

bool g_failing = false;

}  // namespace

Scope::Scope() { g_failing = true; }
Scope::~Scope() { g_failing = false; }

}  // namespace failing_allocation

// The nothrow forms as the library has them, but failing on demand; the
// memory comes from the ordinary forms, so the ordinary delete frees it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (failing_allocation::g_failing) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (failing_allocation::g_failing) return nullptr;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}
