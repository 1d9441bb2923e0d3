#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A broken property is a crash to libFuzzer, which then keeps the input that caused it.
inline void AbortOnFailure(const std::string& failure) {
    if (failure.empty()) return;
    std::fprintf(stderr, "property broken: %s\n", failure.c_str());
    std::abort();
}
