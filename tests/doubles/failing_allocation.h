// Makes allocations that may fail (new with std::nothrow) fail, to show what
// the program does when memory runs out.
#pragma once

namespace failing_allocation {

// While one lives, every nothrow new gives nullptr.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

}  // namespace failing_allocation
