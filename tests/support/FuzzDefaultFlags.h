// Flags a fuzz target gives libFuzzer as its own defaults, from LLVMFuzzerInitialize: they go
// before the command line's, so that a flag given there still wins.
#pragma once

#include <initializer_list>
#include <vector>

inline void fuzzDefaultFlags(int* argc, char*** argv, std::initializer_list<const char*> flags)
{
  static std::vector<char*> args;
  args.assign(*argv, *argv + 1);
  for (const char* f : flags)
    args.push_back(const_cast<char*>(f));
  args.insert(args.end(), *argv + 1, *argv + *argc);
  args.push_back(nullptr);
  *argc = int(args.size()) - 1;
  *argv = args.data();
}
