// makeUninitializedArray: an owned array whose elements are left uninitialised.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace Forms {

/// std::make_unique_for_overwrite<T[]>(n) where the standard library has it;
/// elsewhere (libc++ before 16) the same default-initialised new T[n].
template <typename T>
  requires std::is_trivially_default_constructible_v<T>
std::unique_ptr<T[]> makeUninitializedArray(std::size_t n) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<T[]>(n);
#else
  return std::unique_ptr<T[]>(new T[n]);
#endif
}

}  // namespace Forms
